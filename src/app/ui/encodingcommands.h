#pragma once

#include "app/core/encodings.h"

#include <QObject>
#include <QPoint>

class DocumentFiles;
class DocumentTab;
class DocumentTabs;
class QMenu;
class TfrmMain;

// The encoding and the line ends of the current document as the user chooses them: Reopen
// With Encoding, Save With Encoding (the commands and the encoding panel's menu) and the line-end
// panel's menu, which converts the document's line ends.
class EncodingCommands : public QObject
{
    Q_OBJECT
public:
    EncodingCommands(TfrmMain *main, DocumentTabs *tabs, DocumentFiles *files);

    // Reads the file again in e; a modified document asks before its changes go. False when
    // not done.
    bool reopenWithEncoding(DocumentTab *tab, Encodings::Encoding e);
    // The next save writes e: the document counts as changed until then.
    void saveWithEncoding(DocumentTab *tab, Encodings::Encoding e);
    // Every line end becomes e, as one step the user can undo, and new lines get e.
    void convertLineEnds(DocumentTab *tab, LineEnd e);

    // The panels' menus, shown at a point of the screen.
    void showEncodingMenu(const QPoint &at);
    void showLineEndMenu(const QPoint &at);
    QMenu *encodingMenu() const { return m_encodingMenu; }
    QMenu *lineEndMenu() const { return m_lineEndMenu; }

private:
    // The encoding dialog of the two commands: the encoding chosen, none when cancelled.
    std::optional<Encodings::Encoding> askEncoding(const QString &caption, Encodings::Encoding now);
    void fillMenus();

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
    DocumentFiles *m_files;
    QMenu *m_encodingMenu;
    QMenu *m_lineEndMenu;
};
