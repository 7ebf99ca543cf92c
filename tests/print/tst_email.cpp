/*
 * Drives the E-mail dialog from the menu action to what leaves the program. Messages of the
 * built-in sender go to an SMTP server started as a child process, which reports them back as
 * JSON; for the mail program, a script placed first on PATH writes down its arguments. The dialog
 * runs inside the triggered action, so a test queues its answer with m_prompts first, triggers the
 * action, and then looks at the outcome. Each test gets a new window and new scripts from init(),
 * and cleanup() puts the environment back.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "print/ui/emaildialog.h"
#include "print/ui/printing.h"
#include "print/ui/radiogroup.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

// The SMTP sink of the tests (smtpsink.py) on the loopback address.
class SmtpSink
{
public:
    // Starts the sink and waits until it has printed its port as a line such as "PORT 40123". It
    // returns false when Python does not start, when a wait passes 20 seconds, or when the line
    // has another form; why() then has what the sink wrote to standard error.
    bool start()
    {
        // The system's interpreter goes before the one found on PATH, since that is the one that
        // sees modules installed as system packages.
        QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        m_process.start(python, {QStringLiteral(VELLUMO_SOURCE_DIR "/tests/print/smtpsink.py")});
        if (!m_process.waitForStarted(10000))
            return false;
        // A read may bring just part of a line, so the loop goes on until a whole one is there.
        // The time limit holds for each wait, not for their sum.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(20000))
                return false;
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        // Anything that is no number turns into 0 and is refused by the check below.
        m_port = line.mid(5).toInt();
        return m_port > 0;
    }
    // Closing the input gives the sink an end of file and time to end by itself; it is killed if
    // it does not. The last wait collects the killed process, as QProcess must not be destroyed
    // while it is running.
    ~SmtpSink()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    int port() const { return m_port; }
    // Reading takes the text out of the process, so a second call gives just what has come since.
    QString why() const { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // The next message received, as the sink decoded it.
    QJsonObject next()
    {
        // One message is one line of JSON. After a wait without data the result is an empty
        // object, so the caller's comparisons fail and the test does not hang.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(20000))
                return {};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

private:
    // Mutable because why() is const, while reading from a process changes it.
    mutable QProcess m_process;
    int m_port = 0;
};

// The sink sends the part's bytes as Base64, because JSON strings cannot carry arbitrary bytes. A
// missing key gives an empty array.
QByteArray payload(const QJsonObject &part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1());
}

QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

// Turns the CR LF of the mail into plain line feeds to compare with the text typed. The array is
// taken by value because replace() changes it in place.
QString unfolded(QByteArray b)
{
    return QString::fromUtf8(b.replace("\r\n", "\n"));
}

} // namespace

// The E-mail dialog: the built-in sender against a local sink, the mail program through a
// stand-in xdg-email on PATH.
class TestEmail : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString m_stubs;
    // PATH as it was before the first test. init() puts the script folder in front of this value
    // and not of the current one, so the path does not grow from test to test.
    QByteArray m_path;

    EditorView *open(const QString &name, const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(name, text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(Cmd id)
    {
        QAction *a = m_w->action(id);
        // A disabled QAction ignores trigger(), so it is enabled first.
        a->setEnabled(true);
        a->trigger();
    }
    static void fill(TfrmEmail *d, int port)
    {
        d->txtServer->setText(QStringLiteral("127.0.0.1:%1").arg(port));
        d->txtSenderName->setText(QStringLiteral("Ann Author"));
        d->txtSenderEmail->setText(QStringLiteral("ann@example.org"));
        d->txtSubject->setText(QStringLiteral("Grüße"));
        // The empty line and the blanks around the second address are there on purpose: the sender
        // has to make exactly two recipients of this.
        d->txtTo->setPlainText(QStringLiteral("bob@example.org\n\n  carol@example.org "));
        d->txtCC->setPlainText(QStringLiteral("carl@example.org"));
        d->txtBCC->setPlainText(QStringLiteral("hidden@example.org"));
        d->txtMessage->setPlainText(QStringLiteral("Hello,\nhere it is."));
    }
    // Runs E-mail: setUp fills the dialog, Send is clicked, and the status is waited for.
    // answers: the questions asked while sending.
    QString sendAndWait(const std::function<void(TfrmEmail *)> &setUp, const QString &until,
                        QString *statusRightAfterSend = nullptr, bool *sendEnabled = nullptr,
                        const QList<QMessageBox::StandardButton> &answers = {})
    {
        // The lambda below is only queued at this point and runs when the action opens the dialog.
        // It can write to these locals by reference because trigger() returns after the dialog has
        // closed.
        QString status;
        m_prompts->answerDialog([&](QDialog *dlg) {
            auto *d = qobject_cast<TfrmEmail *>(dlg);
            setUp(d);
            d->cmdSend->click();
            // Read before any event is handled, so this is the text that the click itself has set,
            // not the result of the send.
            if (statusRightAfterSend)
                *statusRightAfterSend = d->Status1->text();
            // The wait keeps events running, without which the result could not reach the dialog.
            // A timeout only warns; the caller notices it when comparing the returned status.
            if (!QTest::qWaitFor([&] { return d->Status1->text() == until; }, 30000))
                qWarning("still \"%s\"", qPrintable(d->Status1->text()));
            // Everything wanted from the dialog is copied before it is closed.
            status = d->Status1->text();
            if (sendEnabled)
                *sendEnabled = d->cmdSend->isEnabled();
            d->cmdClose->click();
            return d->result();
        });
        // Queued after the dialog's own answer, in the order in which they are needed: the
        // questions come up while the dialog is open.
        for (QMessageBox::StandardButton b : answers)
            m_prompts->answer(b);
        trigger(Cmd::actFileEmail);
        return status;
    }
    void writeStub(const QString &name, const QByteArray &script)
    {
        QFile f(m_stubs + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script);
        // The file is closed before it is made executable and run, since Linux refuses to execute
        // a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList stubArguments() const
    {
        QByteArray all = VellumoTest::Workspace::read(m_stubs + QStringLiteral("/args"));
        QStringList out;
        // The script ends each argument with a NUL, so the split gives one empty piece too many at
        // the end: "a", NUL, "b", NUL becomes "a", "b" and "". Only that piece is dropped; empty
        // arguments before it stay visible.
        for (const QByteArray &a : all.split('\0'))
            out << QString::fromUtf8(a);
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private slots:
    void initTestCase()
    {
        // This slot hides the one of the base class, which therefore has to be called by name.
        VellumoTest::TestCase::initTestCase();
        // Done once for the whole run, and before init() starts the first window.
        TfrmMain::addSubsystem(&installPrinting);
        m_path = qgetenv("PATH");
    }
    void init()
    {
        startWindow();
        m_stubs = m_dir->path(QStringLiteral("bin"));
        QDir().mkpath(m_stubs);
        // The scripts must come first, or an installed xdg-email would be found and would open a
        // real mail program.
        qputenv("PATH", m_stubs.toLocal8Bit() + ':' + m_path);
        writeStub(QStringLiteral("xdg-mime"), "#!/bin/sh\necho testmailer.desktop\n");
        // The arguments go to a file named args next to the script, each followed by a NUL, so
        // that blanks and line breaks within them survive. The exit code comes from STUB_EXIT, or
        // is 0 when that is not set.
        writeStub(QStringLiteral("xdg-email"),
                  "#!/bin/sh\nfor a; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                  "exit ${STUB_EXIT:-0}\n");
        const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(apps);
        QFile desktop(apps + QStringLiteral("/testmailer.desktop"));
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        // The dialog takes the program's name from this file. The German name stands first, so a
        // reader that took any line beginning with "Name" would not arrive at the "Test Mailer"
        // that the tests expect.
        desktop.write("[Desktop Entry]\nType=Application\nName[de]=Prüfpost\nName=Test Mailer\n"
                      "Exec=true %u\n");
    }
    void cleanup()
    {
        // Runs after failed tests too, so neither the scripts nor an exit code set by one test
        // reach the next.
        qputenv("PATH", m_path);
        qunsetenv("STUB_EXIT");
        stopWindow();
    }

    void appendedDocumentReachesTheServer()
    {
        SmtpSink sink;
        QVERIFY2(sink.start(), qPrintable(QStringLiteral("the SMTP sink did not start (it needs "
                                                         "python3-aiosmtpd): ") +
                                          sink.why()));
        // In SMTP a line with a single dot ends the message, so lines starting with a dot are sent
        // with one more. These lines show that they arrive unchanged and that the text is not cut
        // off at the dot.
        open(QStringLiteral("notes.txt"), "first\n.\n..two dots\nlast line\n");
        QString first;
        // Starts as the opposite of what is expected, so the check cannot pass if the value was
        // never set.
        bool sendEnabled = true;
        const QString status =
            sendAndWait([&](TfrmEmail *d) { fill(d, sink.port()); },
                        QStringLiteral("Message sent successfully"), &first, &sendEnabled);
        QCOMPARE(status, QStringLiteral("Message sent successfully"));
        QCOMPARE(first, QStringLiteral("Sending message..."));
        QVERIFY(!sendEnabled); // until the dialog opens again
        const QJsonObject m = sink.next();
        QCOMPARE(m.value(QStringLiteral("mail_from")).toString(),
                 QStringLiteral("ann@example.org"));
        // The envelope names the recipients in the order To, CC, BCC, without the empty line and
        // the blanks of the To field.
        QCOMPARE(strings(m.value(QStringLiteral("rcpt_tos"))),
                 (QStringList{
                     QStringLiteral("bob@example.org"), QStringLiteral("carol@example.org"),
                     QStringLiteral("carl@example.org"), QStringLiteral("hidden@example.org")}));
        QCOMPARE(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Grüße"));
        QCOMPARE(m.value(QStringLiteral("from")).toString(),
                 QStringLiteral("Ann Author <ann@example.org>"));
        QCOMPARE(m.value(QStringLiteral("to")).toString(),
                 QStringLiteral("bob@example.org, carol@example.org"));
        QCOMPARE(m.value(QStringLiteral("cc")).toString(), QStringLiteral("carl@example.org"));
        QCOMPARE(m.value(QStringLiteral("bcc")).toString(), QString()); // only in the envelope
        const QJsonArray parts = m.value(QStringLiteral("parts")).toArray();
        // With the text of the document in the message itself there is one part and no attachment.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].toObject().value(QStringLiteral("charset")).toString(),
                 QStringLiteral("utf-8"));
        // One empty line parts the typed message from the document, whose dots are back in their
        // original number.
        QCOMPARE(unfolded(payload(parts[0].toObject())),
                 QStringLiteral("Hello,\nhere it is.\n\nfirst\n.\n..two dots\nlast line\n"));
        const QByteArray raw =
            QByteArray::fromBase64(m.value(QStringLiteral("raw")).toString().toLatin1());
        QVERIFY(!raw.contains("hidden"));
        // Mail lines should not be longer than 78 characters without their CR LF. Splitting at the
        // line feed leaves the CR on the line, so this check is stricter by one.
        for (const QByteArray &line : raw.split('\n'))
            QVERIFY(line.size() <= 78);
    }

    void closedWhileSendingLeavesTheSendToEndAlone()
    {
        SmtpSink sink;
        QVERIFY2(sink.start(), qPrintable(sink.why()));
        open(QStringLiteral("notes.txt"), "text\n");
        m_prompts->answerDialog([&](QDialog *dlg) {
            auto *d = qobject_cast<TfrmEmail *>(dlg);
            fill(d, sink.port());
            d->cmdSend->click();
            // No events are handled between the two clicks, so the dialog closes before it can
            // have learned how the send ended.
            d->cmdClose->click();
            return d->result();
        });
        trigger(Cmd::actFileEmail);
        // The dialog is gone: the send ends without it, and tells it nothing.
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
    }

    void attachmentIsTheFileOnDisk()
    {
        SmtpSink sink;
        QVERIFY2(sink.start(), qPrintable(sink.why()));
        EditorView *v = open(QStringLiteral("data.txt"), "on disk\nbytes \xC3\xA9\n");
        // The editor now differs from the file, which brings up the question and shows which of
        // the two is attached.
        v->insertAtCaret(QStringLiteral("CHANGED "));
        sendAndWait(
            [&](TfrmEmail *d) {
                fill(d, sink.port());
                d->grpSendMethod->setItemIndex(1);
            },
            QStringLiteral("Message sent successfully"), nullptr, nullptr,
            {QMessageBox::No}); // do not save the change first
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("This file has been modified. Do you want to save the "
                                            "changes before sending it as an attachment?")});
        const QJsonArray parts = sink.next().value(QStringLiteral("parts")).toArray();
        QCOMPARE(parts.size(), 2);
        // The message ends in the same empty line as when a document follows in the text.
        QCOMPARE(unfolded(payload(parts[0].toObject())), QStringLiteral("Hello,\nhere it is.\n\n"));
        const QJsonObject file = parts[1].toObject();
        QVERIFY(file.value(QStringLiteral("attachment")).toBool());
        QCOMPARE(file.value(QStringLiteral("filename")).toString(), QStringLiteral("data.txt"));
        // Compared without unfolded(): the attachment must keep its line feeds and its bytes
        // exactly as on disk.
        QCOMPARE(payload(file), QByteArray("on disk\nbytes \xC3\xA9\n"));
        // Answering No leaves the change unsaved in the editor.
        QVERIFY(v->isModified());
    }

    void untitledAnsweredNoGoesWithoutAttachment()
    {
        SmtpSink sink;
        QVERIFY2(sink.start(), qPrintable(sink.why()));
        m_w->workspace().newDocument(QStringLiteral("never saved"));
        sendAndWait(
            [&](TfrmEmail *d) {
                fill(d, sink.port());
                d->grpSendMethod->setItemIndex(1);
            },
            QStringLiteral("Message sent successfully"), nullptr, nullptr, {QMessageBox::No});
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The file must be saved before being sent as an "
                                            "attachment.\r\nDo you want to save it now?")});
        QCOMPARE(m_prompts->asked().last().caption, QStringLiteral("Vellumo"));
        const QJsonArray parts = sink.next().value(QStringLiteral("parts")).toArray();
        // No does not cancel the send. With no file to attach, the message goes out with its text
        // alone.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(unfolded(payload(parts[0].toObject())), QStringLiteral("Hello,\nhere it is.\n\n"));
        // Clears the modified mark, so that no unsaved document is left when cleanup() stops the
        // window.
        m_w->tabs()->CurrentView()->setModified(false);
    }

    void failureShowsLibcurlsCode()
    {
        open(QStringLiteral("f.txt"), "f\n");
        QTcpServer probe; // a port nobody listens on once it is closed again
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The system picks a free port for the listener. The number is read before close(), after
        // which a connection to it is refused; libcurl reports that as code 7.
        const int port = probe.serverPort();
        probe.close();
        bool sendEnabled = false;
        const QString status =
            sendAndWait([&](TfrmEmail *d) { fill(d, port); },
                        QStringLiteral("Error sending message - code 7"), nullptr, &sendEnabled);
        QCOMPARE(status, QStringLiteral("Error sending message - code 7"));
        QVERIFY(sendEnabled); // to correct and send again
    }

    void headerFieldsMayNotHoldLineBreaks()
    {
        open(QStringLiteral("h.txt"), "h\n");
        m_prompts->answerDialog([](QDialog *dlg) {
            auto *d = qobject_cast<TfrmEmail *>(dlg);
            fill(d, 25);
            // Written into the From header as it stands, this name would end the line and begin a
            // Bcc header of its own. The dialog has to answer with a message about line breaks
            // instead.
            d->txtSenderName->setText(QStringLiteral("Ann\r\nBcc: eve@example.org"));
            d->cmdSend->click();
            return 0;
        });
        trigger(Cmd::actFileEmail);
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().contains(QStringLiteral("line breaks")));
    }

    void settingsAreKept()
    {
        open(QStringLiteral("k.txt"), "k\n");
        m_prompts->answerDialog([](QDialog *dlg) {
            auto *d = qobject_cast<TfrmEmail *>(dlg);
            fill(d, 2525);
            // Both choices are changed, but just the send method is expected back: the second
            // opening shows 1 for the method and 0 for the program.
            d->grpSendMethod->setItemIndex(1);
            d->grpProgram->setItemIndex(1);
            return 0;
        });
        trigger(Cmd::actFileEmail);
        QStringList seen;
        m_prompts->answerDialog([&](QDialog *dlg) {
            auto *d = qobject_cast<TfrmEmail *>(dlg);
            // The order here has to match the expected list below. Recipients, subject and status
            // must be empty again, while the server and the sender are filled in.
            seen << d->txtServer->text() << d->txtSenderName->text() << d->txtSenderEmail->text()
                 << QString::number(d->grpSendMethod->itemIndex())
                 << QString::number(d->grpProgram->itemIndex()) << d->txtSubject->text()
                 << d->txtTo->toPlainText() << d->Status1->text()
                 << QString::number(d->cmdSend->isEnabled()) << d->windowTitle();
            return 0;
        });
        trigger(Cmd::actFileEmail);
        // What is kept, and what the dialog starts with each time (the built-in sender).
        QCOMPARE(seen, (QStringList{QStringLiteral("127.0.0.1:2525"), QStringLiteral("Ann Author"),
                                    QStringLiteral("ann@example.org"), QStringLiteral("1"),
                                    QStringLiteral("0"), QString(), QString(), QString(),
                                    QStringLiteral("1"), QStringLiteral("E-mail File")}));
    }

    void mailProgramGetsSeparateArguments()
    {
        // The document holds shell syntax. It has to reach the mail program as plain text, which
        // works only if the arguments are passed without a shell putting them together.
        open(QStringLiteral("m.txt"), "doc line\n$(rm -rf x) `y`\n");
        QString program;
        const QString status = sendAndWait(
            [&](TfrmEmail *d) {
                // Read while the dialog exists; the button carries the name from the desktop file
                // that init() wrote.
                program = d->grpProgram->buttons()->button(1)->text();
                d->grpProgram->setItemIndex(1);
                // A subject that looks like an option is harmless right after --subject, where it
                // is taken as that option's value.
                d->txtSubject->setText(QStringLiteral("--body"));
                // A "cc:" in front of an address in the To field makes it a copy recipient, placed
                // before those of the CC field.
                d->txtTo->setPlainText(QStringLiteral("a@example.org\ncc:b@example.org"));
                d->txtCC->setPlainText(QStringLiteral("c@example.org"));
                d->txtBCC->setPlainText(QStringLiteral("d@example.org"));
                d->txtMessage->setPlainText(QStringLiteral("M"));
            },
            QStringLiteral("Message handed to Test Mailer"));
        QCOMPARE(program, QStringLiteral("Test Mailer"));
        QCOMPARE(status, QStringLiteral("Message handed to Test Mailer"));
        // Retried for a while, since the script writes its file in a process of its own. The
        // document follows the "M" with no empty line between them and with CR LF breaks, and the
        // plain To address comes last, after all options.
        QTRY_COMPARE(
            stubArguments(),
            (QStringList{QStringLiteral("--subject"), QStringLiteral("--body"),
                         QStringLiteral("--body"),
                         QStringLiteral("Mdoc line\r\n$(rm -rf x) `y`\r\n"), QStringLiteral("--cc"),
                         QStringLiteral("b@example.org"), QStringLiteral("--cc"),
                         QStringLiteral("c@example.org"), QStringLiteral("--bcc"),
                         QStringLiteral("d@example.org"), QStringLiteral("a@example.org")}));
    }

    void mailProgramAttachesTheFile()
    {
        const QString name = m_dir->write(QStringLiteral("att.txt"), "a\n");
        m_w->tabs()->OpenDocument(name, false, false);
        sendAndWait(
            [&](TfrmEmail *d) {
                d->grpProgram->setItemIndex(1);
                d->grpSendMethod->setItemIndex(1);
                d->txtTo->setPlainText(QStringLiteral("a@example.org"));
            },
            QStringLiteral("Message handed to Test Mailer"));
        // Empty fields give no option at all, and with the file attached the document's text is
        // not passed as a body.
        QTRY_COMPARE(stubArguments(), (QStringList{QStringLiteral("--attach"), name,
                                                   QStringLiteral("a@example.org")}));
    }

    void mailProgramFailureIsReported()
    {
        // Set before the dialog opens, because the script inherits the environment of the test
        // process. The status must then show this exit code.
        qputenv("STUB_EXIT", "3");
        open(QStringLiteral("e.txt"), "e\n");
        const QString status = sendAndWait(
            [&](TfrmEmail *d) {
                d->grpProgram->setItemIndex(1);
                d->txtTo->setPlainText(QStringLiteral("a@example.org"));
            },
            QStringLiteral("Error sending message - code 3"));
        QCOMPARE(status, QStringLiteral("Error sending message - code 3"));
    }

    void optionLikeAddressesAreRefused()
    {
        open(QStringLiteral("o.txt"), "o\n");
        m_prompts->answerDialog([](QDialog *dlg) {
            auto *d = qobject_cast<TfrmEmail *>(dlg);
            d->grpProgram->setItemIndex(1);
            // The To address is passed without an option in front of it, so xdg-email would take
            // this text as a request to attach a file.
            d->txtTo->setPlainText(QStringLiteral("--attach=/etc/passwd"));
            d->cmdSend->click();
            return 0;
        });
        trigger(Cmd::actFileEmail);
        QCOMPARE(m_prompts->messages().size(), 1);
        // The script writes this file whenever it runs, so its absence proves that the program was
        // not started.
        QVERIFY(!QFile::exists(m_stubs + QStringLiteral("/args")));
    }
};

VELLUMO_GUI_TEST_MAIN(TestEmail)
#include "tst_email.moc"
