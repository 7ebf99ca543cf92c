#pragma once

#include "app/core/recoveryfiles.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QThreadPool>

#include <memory>

class DocumentTab;
class QTimer;
class Workspace;

// Keeps a copy of every modified document in this run's recovery folder, a few seconds after
// its last change (and at once when a save is about to begin), and removes it when the
// document is saved, reverted or closed. A run that ends normally leaves nothing behind; the
// folder of one that did not is offered at the next start. It writes a user's own file only
// to put back the old text of a save that never finished, when the user says so.
class RecoveryWriter : public QObject
{
    Q_OBJECT
public:
    explicit RecoveryWriter(Workspace &ws, const QString &root = RecoveryFiles::rootFolder());
    ~RecoveryWriter() override;

    // How long after the last change a copy is taken.
    void setDelay(int ms) { m_delayMs = ms; }
    QString runFolder() const { return m_runFolder; }
    // Takes every pending copy now and waits until the writes are on disk.
    void flush();

    // Deals with what runs which did not end normally left behind: first the files they were
    // rewriting in place when they stopped (the old text back, or the file as it is), then
    // the recovery files of their documents.
    void offerLeftFiles();

signals:
    // A copy reached the disk (path of the recovery file).
    void written(const QString &path);

private:
    struct Entry
    {
        int id = 0;
        QTimer *timer = nullptr;
        bool dirty = false;
        bool onDisk = false;
        qint64 diskModifiedMs = -1;
        qint64 diskSize = -1;
    };

    void track(DocumentTab *doc);
    void forget(DocumentTab *doc);
    void changed(DocumentTab *doc);
    void aboutToSave(DocumentTab *doc);
    void offerUnfinishedSaves();
    void modifiedChanged(DocumentTab *doc);
    void write(DocumentTab *doc);
    void remove(Entry &e);
    void stampDisk(DocumentTab *doc, Entry &e);
    QString pathOf(const Entry &e) const;
    // Into the file's own document, else into the spare untitled one (taken), else a new one.
    void recover(const RecoveryFiles::Record &r, DocumentTab *&spare);
    void recoverAll(const QList<RecoveryFiles::Record> &records);

    Workspace &m_ws;
    QString m_root;
    QString m_runFolder;
    std::unique_ptr<QLockFile> m_lock;
    QHash<DocumentTab *, Entry> m_entries;
    int m_nextId = 1;
    int m_delayMs = 3000;
    // One thread, so the writes and removals of a file reach the disk in the order made.
    QThreadPool m_pool;
};

// The list of left recovery files at start: Recover, Discard or Later.
class RecoveryDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 1050;
    enum Result
    {
        Later = QDialog::Rejected,
        Recover = 1,
        Discard = 2
    };
    struct Item
    {
        QString name;
        QDateTime time;
        qint64 size = 0;
        bool changedOnDisk = false;
    };
    RecoveryDialog(const QList<Item> &items, QWidget *parent = nullptr);

signals:
    void helpRequested(int context);
};

void installRecovery(Workspace &ws);
