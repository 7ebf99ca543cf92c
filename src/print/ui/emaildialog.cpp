#include "emaildialog.h"

#include "radiogroup.h"

#include "app/core/fspath.h"
#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "print/core/pagesetup.h"
#include "print/core/smtpsender.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Pairs of object name and property; the names must match those the constructor gives the
// controls. The program choice is not among them because FormShow() sets it back to the built-in
// sender each time.
const QList<FormSettings::Binding> &savedControls()
{
    static const QList<FormSettings::Binding> bindings = {
        {QStringLiteral("txtServer"), QStringLiteral("text")},
        {QStringLiteral("txtSenderName"), QStringLiteral("text")},
        {QStringLiteral("txtSenderEmail"), QStringLiteral("text")},
        {QStringLiteral("grpSendMethod"), QStringLiteral("itemIndex")},
    };
    return bindings;
}

// A field about three text lines high for addresses. Wrapping is off so that a row on screen is a
// line of the text later split by Mail::addressLines(), and Tab moves on to the next field instead
// of entering a tab.
QPlainTextEdit *listBox(QWidget *parent, const char *name)
{
    auto *t = named(new QPlainTextEdit(parent), name);
    t->setTabChangesFocus(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 12);
    return t;
}

// A value of a desktop entry's main group ("Name").
QString desktopEntryValue(const QString &fileName, const QString &key)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Later groups, such as "[Desktop Action ...]", can have a Name of their own, so keys count
    // only while inside the main group.
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The "=" is part of the match, so a translated key such as "Name[de]=" is passed over and
        // the untranslated value is returned.
        if (inEntry && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// Command-line arguments longer than this cannot reach a program (the system's limit for one
// argument is 128 KiB).
constexpr qsizetype MaxArgumentBytes = 100LL * 1024;

} // namespace

QString TfrmEmail::defaultMailProgram()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (id.isEmpty() || query.exitCode() != 0)
        return {};
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QString name = file.isEmpty() ? QString() : desktopEntryValue(file, QStringLiteral("Name"));
    if (!name.isEmpty())
        return name;
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

TfrmEmail::TfrmEmail(Workspace &ws) : QDialog(ws.window()), m_ws(ws), m_view(ws.currentView())
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("E-mail File"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    grpProgram =
        new PrintRadioGroup(QStringLiteral(" Email Program to Use "),
                            {QStringLiteral("Vellumo internal emailer"), QString()}, 2, this);
    grpProgram->setObjectName(QStringLiteral("grpProgram"));
    layout->addWidget(grpProgram);

    auto *form = new QFormLayout;
    txtServer = named(new QLineEdit(this), "txtServer");
    txtServer->setPlaceholderText(QStringLiteral("host or host:port"));
    txtSenderName = named(new QLineEdit(this), "txtSenderName");
    txtSenderEmail = named(new QLineEdit(this), "txtSenderEmail");
    txtSubject = named(new QLineEdit(this), "txtSubject");
    txtTo = listBox(this, "txtTo");
    txtCC = listBox(this, "txtCC");
    txtBCC = listBox(this, "txtBCC");
    form->addRow(QStringLiteral("Mail Server:"), txtServer);
    form->addRow(QStringLiteral("Sender's name:"), txtSenderName);
    form->addRow(QStringLiteral("Sender's e-mail:"), txtSenderEmail);
    form->addRow(QStringLiteral("Subject"), txtSubject);
    form->addRow(QStringLiteral("To:"), txtTo);
    form->addRow(QStringLiteral("CC:"), txtCC);
    form->addRow(QStringLiteral("BCC:"), txtBCC);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Message"), this));
    txtMessage = named(new QPlainTextEdit(this), "txtMessage");
    txtMessage->setTabChangesFocus(true);
    txtMessage->setAccessibleName(QStringLiteral("Message"));
    layout->addWidget(txtMessage, 1);
    grpSendMethod = new PrintRadioGroup(
        QStringLiteral(" How to Send File "),
        {QStringLiteral("Append to Message"), QStringLiteral("Send as Attachment")}, 2, this);
    grpSendMethod->setObjectName(QStringLiteral("grpSendMethod"));
    layout->addWidget(grpSendMethod);

    cmdSend = named(new QPushButton(QStringLiteral("&Send"), this), "cmdSend");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    cmdHelp = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    auto *buttons = buttonRow({cmdSend, cmdClose, cmdHelp});
    layout->addLayout(buttons);
    Status1 = named(new QLabel(this), "Status1");
    Status1->setFrameShape(QFrame::StyledPanel);
    Status1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Status1);

    connect(cmdSend, &QPushButton::clicked, this, &TfrmEmail::cmdSendClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(1019); });
    // The server matters only to the built-in sender.
    connect(grpProgram, &PrintRadioGroup::itemIndexChanged, this,
            [this](int i) { txtServer->setEnabled(i == 0); });

    resize(460, 560);
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    FormSettings::restoreControls(this, savedControls(), s);
}

TfrmEmail::~TfrmEmail()
{
    // The send stops at its next step; nothing of it comes back to this dialog.
    if (m_sending)
        LongWork::of(m_ws).stop(m_sending);
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
}

// Prepares the dialog for a new message. A successful send leaves the Send button disabled, and
// this is where it comes back. The default mail program is looked up again each time, as it may
// have changed since.
void TfrmEmail::FormShow()
{
    cmdSend->setEnabled(true);
    setStatus({});
    m_programName = defaultMailProgram();
    grpProgram->buttons()->button(1)->setText(
        m_programName.isEmpty() ? QStringLiteral("Default mail program") : m_programName);
    grpProgram->setItemIndex(0);
}

void TfrmEmail::run()
{
    FormShow();
    prompts().execDialog(this);
}

void TfrmEmail::setStatus(const QString &text, const QString &detail)
{
    Status1->setText(text);
    Status1->setToolTip(detail);
}

QString TfrmEmail::documentText() const
{
    return m_view ? m_view->wholeText() : QString();
}

TfrmEmail::Attached TfrmEmail::attachmentFile()
{
    Attached a;
    a.wanted = grpSendMethod->itemIndex() == 1;
    Document *doc = m_view ? m_ws.documentOf(m_view) : nullptr;
    if (!a.wanted || !doc)
        return a;
    const MessageFlags yesNo{QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::NoButton};
    if (doc->kind() == Document::New) {
        if (ShowAppMessage(QStringLiteral("The file must be saved before being sent as an "
                                          "attachment.\r\nDo you want to save it now?"),
                           {}, yesNo) != QMessageBox::Yes)
            return a; // sent without the attachment
        m_ws.commands().action(Cmd::actFileSaveAs)->trigger();
        if (doc->kind() != Document::New && !doc->isModified())
            a.fileName = doc->fileName();
        return a;
    }
    if (doc->isModified() &&
        ShowAppMessage(QStringLiteral("This file has been modified. Do you want to save the "
                                      "changes before sending it as an attachment?"),
                       {}, yesNo) == QMessageBox::Yes)
        m_ws.commands().action(Cmd::actFileSave)->trigger();
    // The file as it is on disk, saved or not.
    a.fileName = doc->fileName();
    return a;
}

void TfrmEmail::cmdSendClick()
{
    if (m_sending)
        return; // one message at a time
    setStatus({});
    if (grpProgram->itemIndex() == 1)
        sendThroughMailProgram();
    else
        sendBuiltIn();
}

void TfrmEmail::sendBuiltIn()
{
    const Smtp::Server server = Smtp::parseServer(txtServer->text());
    if (!server.valid()) {
        ShowError(QStringLiteral("Please enter the mail server as a host name, optionally "
                                 "followed by \":\" and a port number."));
        return;
    }
    Mail::Message m;
    m.senderName = txtSenderName->text();
    m.senderAddress = txtSenderEmail->text().trimmed();
    m.to = Mail::addressLines(txtTo->toPlainText());
    m.cc = Mail::addressLines(txtCC->toPlainText());
    m.bcc = Mail::addressLines(txtBCC->toPlainText());
    m.subject = txtSubject->text();
    m.body = txtMessage->toPlainText() + QStringLiteral("\r\n\r\n");
    // Checked before the attachment rule, so a question about saving is never asked for a
    // message that cannot go out.
    if (const QString problem = Mail::problem(m, Mail::Route::Smtp); !problem.isEmpty()) {
        ShowError(problem);
        return;
    }
    const Attached attached = attachmentFile();
    if (!attached.wanted) {
        m.body += documentText();
    } else if (!attached.fileName.isEmpty()) {
        const std::optional<QByteArray> bytes = FsPath::readFile(attached.fileName);
        if (!bytes) {
            ShowError(QStringLiteral("Unable to read file ") + attached.fileName);
            return;
        }
        m.hasAttachment = true;
        m.attachment = {baseName(attached.fileName), *bytes};
    }
    const QString domain = m.senderAddress.mid(m.senderAddress.indexOf(QLatin1Char('@')) + 1);
    const QByteArray id =
        QCryptographicHash::hash(QByteArray::number(QRandomGenerator::global()->generate64()) +
                                     QByteArray::number(QDateTime::currentMSecsSinceEpoch()),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(24);
    const QByteArray message = Mail::format(m, QDateTime::currentDateTime(),
                                            id + '@' + domain.toLatin1(), "=_vellumo_" + id);
    const QStringList recipients = m.to + m.cc + m.bcc;
    setStatus(QStringLiteral("Sending message..."));
    cmdSend->setEnabled(false);
    const QString from = m.senderAddress;
    auto result = std::make_shared<Smtp::Result>();
    LongWork::Job job;
    job.label = QStringLiteral("Sending message");
    job.requester = this; // a dialog closed meanwhile hears nothing of the result
    job.stoppedText.clear();
    // A stopped send ends with its own code, which the status shows.
    job.applyWhenStopped = true;
    job.compute = [server, from, recipients, message, result](WorkControl &control) {
        *result = Smtp::send(server, from, recipients, message, control.stopFlag());
    };
    job.apply = [this, result](WorkControl &) {
        m_sending = 0;
        const Smtp::Result &r = *result;
        if (r.code == 0) {
            setStatus(QStringLiteral("Message sent successfully"));
            return; // Send stays disabled until the dialog opens again
        }
        setStatus(QStringLiteral("Error sending message - code ") + QString::number(r.code),
                  r.errorText);
        cmdSend->setEnabled(true);
    };
    m_sending = LongWork::of(m_ws).start(std::move(job));
}

void TfrmEmail::sendThroughMailProgram()
{
    Mail::Message m;
    m.to = Mail::addressLines(txtTo->toPlainText());
    m.cc = Mail::addressLines(txtCC->toPlainText());
    m.bcc = Mail::addressLines(txtBCC->toPlainText());
    m.subject = txtSubject->text();
    const Mail::Recipients recipients = Mail::sortRecipients(m.to, m.cc, m.bcc);
    m.to = recipients.to;
    m.cc = recipients.cc;
    m.bcc = recipients.bcc;
    if (const QString problem = Mail::problem(m, Mail::Route::MailProgram); !problem.isEmpty()) {
        ShowError(problem);
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        ShowError(QStringLiteral("No mail program can be started: xdg-email (from xdg-utils) "
                                 "was not found."));
        return;
    }
    QString body = txtMessage->toPlainText();
    const Attached attached = attachmentFile();
    if (!attached.wanted) {
        // The document follows the message text directly, with no separator (the built-in
        // sender puts two line breaks between them).
        body += documentText();
        if (body.toUtf8().size() > MaxArgumentBytes) {
            ShowError(QStringLiteral("The document is too large to hand to the mail program "
                                     "inside the message. Please send it as an attachment."));
            return;
        }
    }
    const QStringList args =
        Mail::xdgEmailArguments(recipients, m.subject, body, attached.fileName);
    const QString name =
        m_programName.isEmpty() ? QStringLiteral("the default mail program") : m_programName;
    // Owned by the application: the mail program may outlive this dialog.
    auto *process = new QProcess(qApp);
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardInputFile(QProcess::nullDevice());
    QPointer<TfrmEmail> self(this);
    connect(process, &QProcess::started, this, [this, name] {
        setStatus(QStringLiteral("Message handed to ") + name);
        cmdSend->setEnabled(false);
    });
    connect(process, &QProcess::finished, process,
            [process, self](int code, QProcess::ExitStatus st) {
                process->deleteLater();
                if (!self || (code == 0 && st == QProcess::NormalExit))
                    return;
                self->setStatus(QStringLiteral("Error sending message - code ") +
                                    QString::number(st == QProcess::NormalExit ? code : -1),
                                QString::fromLocal8Bit(process->readAllStandardError()).trimmed());
                self->cmdSend->setEnabled(true);
            });
    connect(process, &QProcess::errorOccurred, process, [process, self](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (self)
            self->setStatus(QStringLiteral("Error sending message - code ") +
                                QString::number(int(e)),
                            process->errorString());
    });
    process->start();
}
