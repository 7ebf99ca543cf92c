#pragma once

#include "app/core/encodings.h"
#include "app/core/filetimes.h"

#include <QObject>
#include <QString>

#include <optional>

class DocumentTab;
class QFile;
class QIODevice;
class DocumentTabs;
class EditorView;
class TfrmMain;

// The document file service: reading a file into a tab, writing documents (atomically, with
// backups), reloading, the file identities that notice changes by other programs, and
// autosave. A file changed by another program is never overwritten without asking.
class DocumentFiles : public QObject
{
    Q_OBJECT
public:
    DocumentFiles(TfrmMain *main, DocumentTabs *tabs);

    // Up to this size a file's text is held by its tab until the tab is first shown.
    static constexpr qint64 HoldTextUpTo = qint64(1024) * 1024;

    static bool exists(const QString &name);
    // Reads name into a new tab's view (text or binary view); false after the failure was
    // shown to the user.
    // The file is read in the encoding given, else in the one its bytes show.
    bool load(DocumentTab *tab, const QString &name, bool forceReadOnly,
              std::optional<Encodings::Encoding> as = std::nullopt);
    // Puts bytes that came from elsewhere (standard input) into a new document's view as a
    // file's are read; the reason when they cannot be read in that encoding.
    QString loadBytes(DocumentTab *tab, const QByteArray &bytes,
                      std::optional<Encodings::Encoding> as);
    // The .editorconfig style for the file name, kept on the tab and given to its views.
    void applyEditorConfig(DocumentTab *tab, const QString &name);
    // Saves a document to its file or under a new name; false when not saved.
    bool SaveDocument(EditorView *view, bool autosave, bool quiet);
    bool SaveDocumentAs(EditorView *view, bool quiet);
    // Loads the document's file again (the caret stays on its line) and marks it saved;
    // false when the file could not be read, with the document as it was (the reason shown).
    // The file is read in the encoding given, else in the one its bytes show.
    bool reloadFromDisk(DocumentTab *tab, std::optional<Encodings::Encoding> as = std::nullopt);
    // Offers to load each open file that another program changed since it was opened or saved.
    void CheckExternalChanges();
    // Saves every modified regular document that no other program changed (the autosave tick).
    void autosave();
    // The tab is closing: its file is no longer watched.
    void forget(DocumentTab *tab);
    FileTimeList &fileTimes() { return m_fileTimes; }

    // The messages for a file that is missing / cannot be read.
    static void showNotFound(const QString &name);
    static void showUnableToOpen(const QString &name, const QString &reason = {});
    // Writes bytes to name atomically (the old file stays whole on failure, its permissions
    // are kept); a failure is shown and returned.
    static bool writeFile(const QString &name, const QByteArray &bytes);
    // The view's text in encoding e; refused (and shown) when e cannot hold all of it.
    static bool writeFile(const QString &name, const EditorView *view, Encodings::Encoding e);
    // True, after showing why unless quiet, when e cannot hold the view's text.
    static bool refuseUnencodable(const EditorView *view, Encodings::Encoding e, bool quiet);
    // Copies name to its backup name through a temporary file; the reason when that failed.
    static QString writeBackup(const QString &name);

private:
    void registerCommands();
    // Reads the file into the tab's view in the encoding given, else in the one detected, and
    // records the encoding and the line ends on the tab; the reason when that failed.
    QString readText(DocumentTab *tab, QIODevice &f, std::optional<Encodings::Encoding> as);
    // True when the file may be written: unchanged on disk since it was read or last
    // written, or the user agreed to overwrite the other program's change.
    bool mayOverwrite(const QString &name, bool autosave);

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
    FileTimeList m_fileTimes;
    bool m_checking = false;
};
