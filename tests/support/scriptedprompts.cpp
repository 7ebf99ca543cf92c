/*
 * Plays the user for a program that asks its questions through the Prompts interface. Each
 * override first records its question in m_asked and then draws on the front of m_answers, where
 * take() checks that the answer has the kind the question needs. A missing or unfitting answer is
 * noted in m_failures and replaced by a refusal, so the program goes on without waiting. A timer
 * started by startModalWatchdog() closes modal windows that come up outside this path and keeps a
 * record of them.
 */
#include "scriptedprompts.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

void ScriptedPrompts::answerFiles(const QStringList &files, bool readOnly)
{
    FileDialogResult r;
    r.files = files;
    r.readOnly = readOnly;
    m_answers.emplace_back(r);
}

QStringList ScriptedPrompts::messages() const
{
    QStringList out;
    for (const Question &q : m_asked)
        if (q.kind == Question::Kind::Message)
            out << q.text;
    return out;
}

void ScriptedPrompts::clear()
{
    m_answers.clear();
    m_asked.clear();
    m_failures.clear();
}

// On failure out is left as it was, so the value the caller gave it is the fallback.
template <typename T> bool ScriptedPrompts::take(T &out, const QString &what)
{
    if (m_answers.empty()) {
        m_failures << QStringLiteral("unanswered: ") + what;
        qWarning("ScriptedPrompts: no answer queued for %s", qPrintable(what));
        return false;
    }
    // The answer is removed even when its kind is wrong, which keeps the answers behind it in step
    // with later questions.
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    if (!std::holds_alternative<T>(a)) {
        m_failures << QStringLiteral("wrong kind of answer for: ") + what;
        qWarning("ScriptedPrompts: the queued answer does not fit %s", qPrintable(what));
        return false;
    }
    out = std::get<T>(std::move(a));
    return true;
}

QMessageBox::StandardButton ScriptedPrompts::message(const MessageRequest &r)
{
    Question q;
    q.kind = Question::Kind::Message;
    q.text = r.text;
    q.caption = r.caption;
    q.icon = r.flags.icon;
    q.buttons = r.flags.buttons;
    q.defaultButton = r.flags.defaultButton;
    m_asked << q;
    if (!m_answers.empty() && std::holds_alternative<MessageScript>(m_answers.front())) {
        const MessageScript script = std::get<MessageScript>(std::move(m_answers.front()));
        // Removed before the script runs: the script may lead to further questions, and these must
        // find their own answers at the front.
        m_answers.pop_front();
        return script();
    }
    // A plain notice needs no answer (OK is its only button); one queued for it is taken.
    const bool notice =
        r.flags.buttons == QMessageBox::Ok || r.flags.buttons == QMessageBox::NoButton;
    // With a dialog script at the front, for example, the notice gets OK and the script stays
    // queued for the question it belongs to.
    if (notice && (m_answers.empty() ||
                   !std::holds_alternative<QMessageBox::StandardButton>(m_answers.front())))
        return QMessageBox::Ok;
    QMessageBox::StandardButton b = QMessageBox::NoButton;
    if (!take(b, QStringLiteral("message \"%1\"").arg(r.text)))
        return r.flags.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                             : QMessageBox::No;
    return b;
}

FileDialogResult ScriptedPrompts::fileDialog(const FileDialogRequest &r)
{
    Question q;
    q.kind = Question::Kind::FileDialog;
    q.text = r.caption;
    q.file = r;
    m_asked << q;
    FileDialogResult res;
    take(res, QStringLiteral("file dialog \"%1\"").arg(r.caption));
    return res;
}

std::optional<QFont> ScriptedPrompts::font(const QFont &, const QString &caption)
{
    m_asked << Question{Question::Kind::Font,  caption, caption, QMessageBox::NoIcon, {},
                        QMessageBox::NoButton, {}};
    QFont f;
    if (!take(f, QStringLiteral("font dialog")))
        return std::nullopt;
    return f;
}

std::optional<QColor> ScriptedPrompts::color(const QColor &, const QString &caption)
{
    m_asked << Question{Question::Kind::Color, caption, caption, QMessageBox::NoIcon, {},
                        QMessageBox::NoButton, {}};
    QColor c;
    if (!take(c, QStringLiteral("colour dialog")))
        return std::nullopt;
    return c;
}

bool ScriptedPrompts::printDialog(QPrinter *printer, bool offerSelection, bool offerPageRange)
{
    Question q{Question::Kind::Print, {}, {}, QMessageBox::NoIcon, {}, QMessageBox::NoButton, {}};
    q.offerSelection = offerSelection;
    q.offerPageRange = offerPageRange;
    m_asked << q;
    // Print questions accept two kinds of answer, a plain yes or no and a script, so the front is
    // looked at before take() is told which to expect.
    if (!m_answers.empty() && std::holds_alternative<PrintScript>(m_answers.front())) {
        PrintScript script;
        take(script, QStringLiteral("print dialog"));
        return script(printer);
    }
    bool print = false;
    take(print, QStringLiteral("print dialog"));
    return print;
}

int ScriptedPrompts::execDialog(QDialog *dialog)
{
    m_asked << Question{Question::Kind::Dialog,
                        dialog->objectName(),
                        dialog->windowTitle(),
                        QMessageBox::NoIcon,
                        {},
                        QMessageBox::NoButton,
                        {}};
    DialogScript script;
    if (!take(script, QStringLiteral("dialog %1").arg(dialog->objectName())))
        return QDialog::Rejected;
    // The dialog is handed over without exec(), so no event loop is started for it here and the
    // script's return value becomes the result.
    return script(dialog);
}

namespace VellumoTest {

ScriptedPrompts *installScriptedPrompts()
{
    auto p = std::make_unique<ScriptedPrompts>();
    ScriptedPrompts *raw = p.get();
    installPrompts(std::move(p));
    return raw;
}

static QStringList s_modals;
// A QPointer becomes null when its window is destroyed, so a later window at the same address is
// not allowed by mistake.
static QList<QPointer<QWidget>> s_allowedModals;

void allowModal(QWidget *w)
{
    s_allowedModals << w;
}

void startModalWatchdog()
{
    // Needs the application object, which owns the timer. The event loop inside a modal exec()
    // still delivers the timeouts, so the window can be closed from here.
    auto *timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || s_allowedModals.contains(w))
            return;
        const QString what =
            QStringLiteral("%1 \"%2\"")
                .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        s_modals << what;
        qCritical("A modal window was shown outside the prompt seam: %s", qPrintable(what));
        // reject() ends a dialog's exec() with Rejected. A window still open at the next tick, 50
        // ms later, is recorded again.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    timer->start();
}

QStringList modalWindowsSeen()
{
    return s_modals;
}

} // namespace VellumoTest
