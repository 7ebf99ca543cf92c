#pragma once

#include "print/core/mailmessage.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <memory>

class EditorView;
class PrintRadioGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class Workspace;

// The E-mail dialog (frmEmail): sends the current document, in the message or attached,
// through the built-in SMTP sender or hands it to the desktop's mail program.
class TfrmEmail : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEmail(Workspace &ws);
    ~TfrmEmail() override;

    void run();
    void FormShow();
    void cmdSendClick();

    // The desktop's default mail program: its name, or empty when none is set.
    static QString defaultMailProgram();

    PrintRadioGroup *grpProgram, *grpSendMethod;
    QLineEdit *txtServer, *txtSenderName, *txtSenderEmail, *txtSubject;
    QPlainTextEdit *txtTo, *txtCC, *txtBCC, *txtMessage;
    QLabel *Status1;
    QPushButton *cmdSend, *cmdClose, *cmdHelp;

private:
    struct Attached
    {
        bool wanted = false;
        QString fileName; // empty: none (not saved)
    };
    // The attachment rule: an untitled document is saved first when the user agrees, a
    // modified one may be saved; the file goes out as it is on disk.
    Attached attachmentFile();
    QString documentText() const;
    void sendBuiltIn();
    void sendThroughMailProgram();
    void setStatus(const QString &text, const QString &detail = {});

    Workspace &m_ws;
    QPointer<EditorView> m_view;
    QString m_programName;
    int m_sending = 0; // the send running on the long-work service
};
