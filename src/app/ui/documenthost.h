#pragma once

#include <QString>
#include <QStringList>

// What the main window asks of the open documents: opening files, the session list, closing
// everything at shutdown. The tab set implements it.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;

    // Opens name in a new tab (or a new untitled document when isNew); false on failure,
    // after the failure was shown to the user.
    virtual bool OpenDocument(const QString &name, bool isNew, bool forceReadOnly) = 0;
    // Opens each file as OpenDocument does, one that fails not stopping the rest; the last
    // one opened (or found open already) becomes the current document.
    virtual void OpenDocuments(const QStringList &names) = 0;
    // True when a tab shows the file of that name (the same file on disk).
    virtual bool isFileOpen(const QString &name) const = 0;
    virtual int documentCount() const = 0;
    // Closes every document, asking to save each modified one; false when the user
    // cancelled (the remaining documents stay open).
    virtual bool CloseAllDocuments(bool minimizeWhenLast) = 0;
    // The session file list of the documents open now.
    virtual QString BuildSessionList() = 0;
    // Reopens the documents of a session file list.
    virtual void restoreSession(const QString &fileList) = 0;
};
