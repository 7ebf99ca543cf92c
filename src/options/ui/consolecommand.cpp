#include "consolecommand.h"

#include "dialogbuttons.h"

#include "app/core/textcodec.h"
#include "app/ui/documenttab.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "options/core/optionsdata.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDOS::TfrmDOS(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmDOS"));
    setWindowTitle(QStringLiteral("Run DOS Command"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Command:"), this));
    cboCommand = historyBox(this, "cboCommand", 380, MaxCommandLength);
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
    // Closing the output document stops the command that writes into it.
    connect(&m_ws, &Workspace::documentClosed, this, [this](DocumentTab *doc) {
        if (doc == m_outputDocument) {
            m_outputDocument = nullptr;
            stop();
        }
    });
}

TfrmDOS::~TfrmDOS()
{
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
    stop();
    QDialog::done(r);
}

void TfrmDOS::stop()
{
    if (!m_process)
        return;
    QProcess *p = m_process;
    m_process = nullptr;
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(2000);
    }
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

    m_pending[0].clear();
    m_pending[1].clear();
    m_written = 0;
    m_capturedChars = 0;
    m_process = new QProcess(this);
    // A command that reads its input gets end of file at once instead of waiting for ever.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this] { readChannel(QProcess::StandardOutput); });
    connect(m_process, &QProcess::readyReadStandardError, this,
            [this] { readChannel(QProcess::StandardError); });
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

void TfrmDOS::readChannel(QProcess::ProcessChannel channel)
{
    if (!m_process)
        return;
    m_process->setReadChannel(channel);
    QByteArray &pending = m_pending[channel == QProcess::StandardError ? 1 : 0];
    pending += m_process->readAll();
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = pending.indexOf('\n', start);
        if (nl < 0)
            break;
        QByteArray bytes = pending.mid(start, nl - start);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        capture(decodeText(bytes), channel == QProcess::StandardError);
        start = nl + 1;
    }
    pending.remove(0, start);
}

void TfrmDOS::capture(const QString &line, bool error)
{
    m_capturedChars += line.size();
    appendLine(error ? ErrorMark + line : line);
}

void TfrmDOS::appendLine(const QString &line)
{
    ++m_written;
    if (!m_output)
        return;
    // A view adds its line break only after text: lines that start the document empty get
    // theirs here.
    const bool empty = m_output->lineCount() <= 1 && m_output->line(0).isEmpty();
    const QString text = m_written > 1 && empty ? decodeText(m_output->lineEnd()) + line : line;
    m_output->addLine(text);
}

void TfrmDOS::ended()
{
    if (!m_process)
        return;
    readChannel(QProcess::StandardOutput);
    readChannel(QProcess::StandardError);
    for (int i = 0; i < 2; ++i) {
        if (m_pending[i].isEmpty())
            continue;
        capture(decodeText(m_pending[i]), i == 1);
        m_pending[i].clear();
    }
    QProcess *p = m_process;
    m_process = nullptr;
    p->deleteLater();
    btnOK->setEnabled(true);
    // The captured lines joined by CR LF.
    const qsizetype joined = m_capturedChars + 2 * qMax(0, m_written - 1);
    if (joined <= 1)
        ShowAppMessage(QStringLiteral("No output"), QStringLiteral("Vellumo"),
                       {QMessageBox::Warning});
    emit finished();
}
