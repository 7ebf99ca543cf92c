#pragma once

#include "options/core/consolecapture.h"

#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

class Document;
class EditorView;
class QComboBox;
class QPushButton;
class Workspace;

// The Run DOS Command dialog: runs a command line in the system shell and captures what it
// prints into a new untitled document, a block at a time as it arrives. The dialog stays open
// for the next one.
class TfrmDOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDOS(Workspace &ws);
    ~TfrmDOS() override;

    static constexpr int HelpContext = 6005;
    static constexpr int MaxCommandLength = 100;
    // Standard error lines come into the document after this mark.
    static inline const QString ErrorMark = QStringLiteral("[stderr] ");

    QComboBox *cboCommand;
    QPushButton *btnOK, *btnCancel, *btnHelp;

    // From the start until the last of the output is in the document.
    bool isRunning() const { return m_process != nullptr; }
    QStringList history() const;

signals:
    // The command ended (or could not start) and its output is in the document.
    void finished();

protected:
    void accept() override;
    void done(int r) override;

private:
    void run();
    void outputArrived();
    void flush();
    // Everything the process printed that is not in the document yet goes there.
    void drain(QProcess *process);
    void append(const QByteArray &bytes);
    void ended();
    void complete();
    void stop();

    Workspace &m_ws;
    QProcess *m_process = nullptr;
    QPointer<EditorView> m_output;
    Document *m_outputDocument = nullptr;
    ConsoleCapture m_capture;
    QTimer m_flush;
    static constexpr int FlushMs = 15;
    static constexpr qint64 MaxBlock = 1 << 20;
};
