#pragma once

#include <QByteArray>
#include <QString>

namespace Vcs {

// What the document is compared with: the staged text (the index) or the last commit.
enum class Base
{
    Index,
    Head
};

// Where a file stands in version control.
enum class FileState
{
    NoRepository, // outside any work tree, or in a bare repository or a .git folder
    Untracked,    // in a work tree but not in the base (nor staged, for the last commit)
    Ignored,      // untracked and ignored by the repository's rules
    Tracked,      // the base holds a text for it (possibly empty)
    Failed        // the repository could not be read (a broken index, an unreadable disk)
};

// The committed text of a file and what the status bar says of its repository.
struct BaseText
{
    FileState state = FileState::NoRepository;
    // The base's bytes in the form the work tree has them (line end and filter rules of the
    // repository applied), when Tracked.
    QByteArray bytes;
    // The branch checked out ("main"), or the short id of a detached commit; empty without
    // a work tree. "main" also for a branch without a commit yet.
    QString branch;
    // The work tree's folder and the file's path inside it ('/'-separated).
    QString workDir;
    QString path;
};

// Looks up the repository of the file (the innermost work tree holding it: a submodule's
// own) and reads the file's text from the base. Never asks anything and never writes to
// the repository; a failure gives Failed or NoRepository, never an exception. Safe to call
// from any thread.
BaseText ReadBase(const QString &fileName, Base base);

// Who last changed a line of the file, and in which commit.
struct LineBlame
{
    enum Status
    {
        Committed,
        NotCommitted, // the line is new or changed since the last commit
        Unavailable   // no repository, not in the last commit, or git could not tell
    };
    Status status = Unavailable;
    QString commit; // the short id
    QString author;
    qint64 time = 0;       // seconds since 1970, UTC
    int offsetMinutes = 0; // the author's time zone
    QString summary;       // the first line of the message
};

// The blame of the 0-based line of text, the file's bytes as they would be written now (an
// edited document's lines are blamed as they stand: an edited line is not committed).
LineBlame BlameLine(const QString &fileName, const QByteArray &text, int line);

// The branch (or detached commit) of the work tree holding the file; empty when none.
QString BranchOf(const QString &fileName);

} // namespace Vcs
