#include "consolecommand.h"

#include "dialogbuttons.h"

#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "options/core/optionsdata.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include <signal.h>
#include <unistd.h>

TfrmDOS::TfrmDOS(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmDOS"));
    setWindowTitle(QStringLiteral("Run DOS Command"));
    auto *layout = new QVBoxLayout(this);
    auto *commandLabel = new QLabel(QStringLiteral("Command:"), this);
    layout->addWidget(commandLabel);
    cboCommand = historyBox(this, "cboCommand", 380, MaxCommandLength);
    commandLabel->setBuddy(cboCommand);
    layout->addWidget(cboCommand);
    layout->addWidget(
        new QLabel(QStringLiteral("Use one of these strings to insert the path and/or name\n"
                                  "of the current file into the command:\n"
                                  "  %f - the full name of the current file, including path\n"
                                  "  %n - the name of the current file, without the path\n"
                                  "  %p - the path of the current file, without the name\n\n"
                                  "The command runs in the system shell (/bin/sh); what it prints\n"
                                  "goes into a new document."),
                   this));

    const DialogButtons okCancelHelp = addDialogButtons(this, layout, m_ws, HelpContext);
    btnOK = okCancelHelp.ok;
    btnCancel = okCancelHelp.cancel;
    btnHelp = okCancelHelp.help;
    m_flush.setSingleShot(true);
    connect(&m_flush, &QTimer::timeout, this, &TfrmDOS::flush);
    // Closing the output document stops the command that writes into it.
    connect(&m_ws, &Workspace::documentClosed, this, [this](Document *doc) {
        if (doc == m_outputDocument) {
            m_outputDocument = nullptr;
            stop();
        }
    });
}

TfrmDOS::~TfrmDOS()
{
    // Ends a running command while the button that stop enables still exists; child widgets are
    // destroyed after this body.
    stop();
}

QStringList TfrmDOS::history() const
{
    QStringList list;
    for (int i = 0; i < cboCommand->count(); ++i)
        list << cboCommand->itemText(i);
    return list;
}

void TfrmDOS::accept()
{
    // OK runs the command; the dialog stays open.
    run();
}

void TfrmDOS::done(int r)
{
    // Cancel and Escape arrive here through QDialog::reject, so closing the dialog also kills the
    // command.
    stop();
    QDialog::done(r);
}

void TfrmDOS::stop()
{
    if (!m_process)
        return;
    QProcess *p = std::exchange(m_process, nullptr);
    p->disconnect(this);
    m_flush.stop();
    if (p->state() != QProcess::NotRunning) {
        // The shell and whatever it started: they share the process group it leads.
        if (p->processId() > 0)
            ::kill(-pid_t(p->processId()), SIGKILL);
        p->kill();
        p->waitForFinished(2000);
    }
    // What the command printed before it was stopped is kept.
    drain(p);
    p->deleteLater();
    btnOK->setEnabled(true);
}

void TfrmDOS::run()
{
    if (isRunning())
        return;
    const QString typed = cboCommand->currentText();
    if (typed.trimmed().isEmpty())
        return;
    const QString command =
        OptionsData::expandConsoleCommand(typed, m_ws.state().CurrentFileName());

    m_output = m_ws.newDocument();
    if (!m_output)
        return;
    m_outputDocument = m_ws.documentOf(m_output);

    const QStringList history = OptionsData::updateHistory(this->history(), typed);
    cboCommand->clear();
    cboCommand->addItems(history);
    cboCommand->setEditText(typed);

    m_capture = ConsoleCapture(m_output->lineEnd(), ErrorMark.toUtf8());
    m_process = new QProcess(this);
    // A command that reads its input gets end of file at once instead of waiting for ever.
    m_process->setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that stopping the command stops the programs it started too.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &TfrmDOS::outputArrived);
    connect(m_process, &QProcess::readyReadStandardError, this, &TfrmDOS::outputArrived);
    connect(m_process, &QProcess::finished, this, &TfrmDOS::ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        const QString why = m_process->errorString();
        stop();
        ShowError(why);
        emit finished();
    });
    btnOK->setEnabled(false);
    m_process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
}

// The document takes what came at most every few milliseconds: a command that prints fast
// would otherwise have the view repaint for each piece the pipe hands over.
void TfrmDOS::outputArrived()
{
    if (!m_flush.isActive())
        m_flush.start(FlushMs);
}

// At most MaxBlock bytes of each channel a time, so that the window stays responsive (Esc)
// while a flood of output comes; the rest follows at once.
void TfrmDOS::flush()
{
    if (!m_process)
        return;
    bool more = false;
    for (const auto &[channel, kind] : {std::pair{QProcess::StandardOutput, ConsoleCapture::Output},
                                        {QProcess::StandardError, ConsoleCapture::Error}}) {
        m_process->setReadChannel(channel);
        append(m_capture.take(kind, m_process->read(MaxBlock)));
        more |= m_process->bytesAvailable() > 0;
    }
    if (more)
        m_flush.start(0);
    else if (m_process->state() == QProcess::NotRunning)
        complete();
}

void TfrmDOS::drain(QProcess *process)
{
    append(m_capture.take(ConsoleCapture::Output, process->readAllStandardOutput()));
    append(m_capture.take(ConsoleCapture::Error, process->readAllStandardError()));
    append(m_capture.finish());
}

void TfrmDOS::append(const QByteArray &bytes)
{
    if (m_output)
        m_output->appendBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// What the command printed last goes in in blocks too: a command that printed much and ended
// at once left all of it in the buffers.
void TfrmDOS::ended()
{
    if (m_process)
        m_flush.start(0);
}

void TfrmDOS::complete()
{
    QProcess *p = std::exchange(m_process, nullptr);
    append(m_capture.finish());
    p->deleteLater();
    btnOK->setEnabled(true);
    if (m_capture.noOutput())
        ShowAppMessage(QStringLiteral("No output"), QStringLiteral("Vellumo"),
                       {QMessageBox::Warning});
    emit finished();
}
