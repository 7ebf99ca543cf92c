#pragma once

#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QStringList>

class DocumentTab;
class EditorView;
class QComboBox;
class QPushButton;
class Workspace;

// The Run DOS Command dialog: runs a command line in the system shell and captures what it
// prints, line by line, into a new untitled document. The dialog stays open for the next one.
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

    bool isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
    QStringList history() const;

signals:
    // The command ended (or could not start) and its output is in the document.
    void finished();

protected:
    void accept() override;
    void done(int r) override;

private:
    void run();
    void readChannel(QProcess::ProcessChannel channel);
    void capture(const QString &line, bool error);
    void appendLine(const QString &line);
    void ended();
    void stop();

    Workspace &m_ws;
    QProcess *m_process = nullptr;
    QPointer<EditorView> m_output;
    DocumentTab *m_outputDocument = nullptr;
    QByteArray m_pending[2];
    int m_written = 0;
    qsizetype m_capturedChars = 0;
};
