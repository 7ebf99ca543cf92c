#pragma once

#include "app/ui/prompts.h"

#include <QApplication>
#include <QList>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <variant>

// A Prompts implementation for tests: every question is recorded, and answered from a queue
// of scripted answers. A question with no scripted answer is a test failure (recorded, and
// answered with Cancel or nothing), never a modal box that waits for a person.
class ScriptedPrompts : public Prompts
{
public:
    struct Question
    {
        enum class Kind
        {
            Message,
            FileDialog,
            Font,
            Color,
            Print,
            Dialog
        };
        Kind kind = Kind::Message;
        QString text; // message text, or the dialog's caption / object name
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        FileDialogRequest file;                              // for file dialogs
        bool offerSelection = false, offerPageRange = false; // for print dialogs
    };

    using DialogScript = std::function<int(QDialog *)>;
    // Runs while the message is open (what the program does meanwhile) and returns the answer.
    using MessageScript = std::function<QMessageBox::StandardButton()>;
    // Sets up the printer as the user would in the print dialog (output file, page range,
    // copies) and returns whether to print.
    using PrintScript = std::function<bool(QPrinter *)>;
    using Answer = std::variant<QMessageBox::StandardButton, FileDialogResult, QFont, QColor, bool,
                                DialogScript, PrintScript, MessageScript>;

    // Queue answers, in the order the questions will come.
    void answer(QMessageBox::StandardButton b) { m_answers.emplace_back(b); }
    void answerMessage(MessageScript script) { m_answers.emplace_back(std::move(script)); }
    void answerFiles(const QStringList &files, bool readOnly = false);
    void answerFont(const QFont &f) { m_answers.emplace_back(f); }
    void answerColor(const QColor &c) { m_answers.emplace_back(c); }
    void answerPrint(bool print) { m_answers.emplace_back(print); }
    void answerPrint(PrintScript script) { m_answers.emplace_back(std::move(script)); }
    // The script fills in or inspects the dialog and returns its result code.
    void answerDialog(DialogScript script) { m_answers.emplace_back(std::move(script)); }

    const QList<Question> &asked() const { return m_asked; }
    QStringList messages() const; // the texts of the message boxes asked, in order
    int pendingAnswers() const { return int(m_answers.size()); }
    // Questions that came with no answer queued, or with an answer of the wrong kind.
    const QStringList &failures() const { return m_failures; }
    void clear();

    QMessageBox::StandardButton message(const MessageRequest &request) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    std::optional<QFont> font(const QFont &initial, const QString &caption) override;
    std::optional<QColor> color(const QColor &initial, const QString &caption) override;
    bool printDialog(QPrinter *printer, bool offerSelection, bool offerPageRange) override;
    int execDialog(QDialog *dialog) override;

private:
    template <typename T> bool take(T &out, const QString &what);

    std::deque<Answer> m_answers;
    QList<Question> m_asked;
    QStringList m_failures;
};

namespace VellumoTest {

// Installs a fresh ScriptedPrompts as the program's prompts and returns it (owned by the
// prompt registry; valid until the next install).
ScriptedPrompts *installScriptedPrompts();

// Watches for any modal window shown behind the seam's back (a QMessageBox::exec, a dialog's
// exec): it is closed at once and reported, so the test fails instead of hanging.
void startModalWatchdog();
QStringList modalWindowsSeen();
// A window the test itself makes modal, to see what the program does while one is up.
void allowModal(QWidget *w);

} // namespace VellumoTest

// For tests with windows: the application object, scripted prompts and the modal watchdog.
#define VELLUMO_GUI_TEST_MAIN_IMPL(TestObject, AppClass)                                           \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        VellumoTest::prepareEnvironment();                                                         \
        VellumoTest::installMessageFilter();                                                       \
        AppClass app(argc, argv);                                                                  \
        VellumoTest::installScriptedPrompts();                                                     \
        VellumoTest::startModalWatchdog();                                                         \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define VELLUMO_GUI_TEST_MAIN(TestObject) VELLUMO_GUI_TEST_MAIN_IMPL(TestObject, QApplication)
