/*
 * Builds a throwaway repository on the branch main, so that a test can set up a state and compare
 * results with git's own. Every command passes through git(); commit() builds on write(), and
 * gitHunks() turns a diff into the blocks that the program uses.
 */
#pragma once

// Real repositories for the tests, made with the git program in a temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "vcs/core/linechanges.h"

#include <vector>

// Owns the folder: it is removed with the object, so no path from file() may be used afterwards.
class GitRepo
{
public:
    explicit GitRepo(const QString &under = {})
        : m_dir(under.isEmpty() ? QDir::tempPath() + "/vellumo-git-XXXXXX" : under + "/XXXXXX")
    {
        // Naming the branch keeps the tests independent of git's configured default.
        git({"init", "-q", "-b", "main"});
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Runs git in the work tree with a fixed identity and no user or system configuration.
    QByteArray git(const QStringList &args, const QString &in = {}) const
    {
        QProcess p;
        p.setWorkingDirectory(in.isEmpty() ? path() : in);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GIT_CONFIG_NOSYSTEM", "1");
        env.insert("GIT_AUTHOR_NAME", "Test");
        env.insert("GIT_AUTHOR_EMAIL", "test@example.org");
        env.insert("GIT_COMMITTER_NAME", "Test");
        env.insert("GIT_COMMITTER_EMAIL", "test@example.org");
        p.setProcessEnvironment(env);
        // Options for git itself must precede the subcommand. Without autocrlf the bytes stay as
        // written; the protocol setting lets a submodule come from a local path.
        p.start("git",
                QStringList{"-c", "core.autocrlf=false", "-c", "protocol.file.allow=always"} +
                    args);
        // A failure only warns, and the caller gets whatever was printed.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qWarning("git %s failed: %s", qPrintable(args.join(' ')),
                     p.readAllStandardError().constData());
        return p.readAllStandardOutput();
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(file(name)).path());
        QFile f(file(name));
        // On failure this leaves write() only; the calling test runs on.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void commit(const QString &name, const QByteArray &bytes) const
    {
        write(name, bytes);
        git({"add", "--", name});
        git({"commit", "-q", "-m", "change " + name});
    }

    // The blocks git itself reports, from the headers of `git diff -U0` with extra args.
    std::vector<Vcs::Hunk> gitHunks(const QString &name, const QStringList &extra = {}) const
    {
        const QByteArray out = git(QStringList{"diff", "-U0", "--no-color", "--no-ext-diff"} +
                                   extra + QStringList{"--", name});
        static const QRegularExpression header(R"(^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@)",
                                               QRegularExpression::MultilineOption);
        std::vector<Vcs::Hunk> hunks;
        auto it = header.globalMatch(QString::fromLatin1(out));
        while (it.hasNext()) {
            const auto m = it.next();
            Vcs::Hunk h;
            // Git leaves out a count of 1. "@@ -2,0 +3,2 @@" becomes old 2,0 and new 2,2: the
            // empty old side keeps its number, the new one drops from 3 to 2.
            h.oldCount = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
            h.newCount = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
            // A side with no lines names the line the block follows; 1-based otherwise.
            h.oldStart = m.captured(1).toInt() - (h.oldCount > 0 ? 1 : 0);
            h.newStart = m.captured(3).toInt() - (h.newCount > 0 ? 1 : 0);
            hunks.push_back(h);
        }
        return hunks;
    }

private:
    QTemporaryDir m_dir;
};

// The caller owns the returned string and frees it with delete[].
inline char *hunkText(const std::vector<Vcs::Hunk> &hunks)
{
    QByteArray s;
    for (const Vcs::Hunk &h : hunks)
        s += QByteArray::number(h.oldStart) + ',' + QByteArray::number(h.oldCount) + ' ' +
             QByteArray::number(h.newStart) + ',' + QByteArray::number(h.newCount) + "; ";
    return qstrdup(s.constData());
}
