#pragma once

#include "app/ui/formsettings.h"

#include <QDialog>

class EditorView;
class QPushButton;
class Workspace;

// What the small tool windows share: not modal, kept above the main window and centred on it
// when first shown, a Help button for their help context, and putting text into the current
// document at its caret.
class ToolWindow : public QDialog
{
    Q_OBJECT
public:
    ToolWindow(Workspace &ws, const char *objectName, const QString &caption, int helpContext);

protected:
    Workspace &workspace() const { return m_ws; }
    // A document is open to insert into.
    bool hasDocument() const;
    // Inserts at the caret of the current view, as typing would; false (and a word in the
    // status bar) when there is no document or it is read-only.
    bool insertText(const QString &text);
    QPushButton *makeHelpButton(const QString &caption = QStringLiteral("&Help"));
    // Enables the buttons; runs (besides the window's own reasons) whenever a document opens
    // or closes or another one becomes current, so that the Insert buttons follow.
    virtual void updateButtons() {}
    // Restores and keeps the window's size in its own settings section.
    void rememberSize();

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    Workspace &m_ws;
    int m_helpContext;
    bool m_placed = false;
    bool m_keepSize = false;
};
