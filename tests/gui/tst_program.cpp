// The whole program's window with every subsystem in it: each command is bound, and the help
// says exactly which commands are not there yet.

#include "app/core/commandtable.h"
#include "app/core/helpmap.h"
#include "app/core/paths.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "search/ui/replacedialog.h"
#include "search/ui/searchdialog.h"
#include "subsystems.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString readHelp(const QString &page)
{
    QFile f(Paths::dataFile(QStringLiteral("help/") + page));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of a page from an anchor through its heading to the next anchor.
QString section(const QString &html, const QString &anchor)
{
    const QString start = QStringLiteral("<a name=\"%1\"></a>").arg(anchor);
    const qsizetype at = html.indexOf(start);
    if (at < 0)
        return {};
    const qsizetype heading = html.indexOf(QLatin1String("<h"), at);
    const qsizetype next = html.indexOf(QLatin1String("<a name=\""), qMax(heading, at + 1));
    return html.mid(at, next < 0 ? -1 : next - at);
}

} // namespace

class TestProgram : public VellumoTest::WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        registerSubsystems();
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    // While Replace All works over a copy of a document, nothing else may rewrite it: Sort
    // and the other rewriting commands wait for the end of the run.
    void sortWaitsForAReplaceAllOfItsDocument()
    {
        EditorView *v = m_w->workspace().newDocument(QStringLiteral("b word\na word\n"));
        LongWork::setThreshold(0);
        TfrmReplace *d = TfrmReplace::open(m_w->workspace());
        d->cboFind->setEditText(QStringLiteral("word"));
        d->cboReplace->setEditText(QStringLiteral("w"));
        d->grpScope->setItemIndex(TfrmReplace::EntireFile);
        m_prompts->answer(QMessageBox::Ok);
        d->cmdReplaceAll->click();
        LongWork::setThreshold(8 * 1024 * 1024);
        for (const char *name : {"actSort", "actInvertLines", "actPaste", "actReplace"})
            QVERIFY2(!m_w->action(QLatin1String(name))->isEnabled(), name);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(v->bytes(), QByteArray("b w\na w\n"));
        for (const char *name : {"actSort", "actInvertLines", "actPaste", "actReplace"})
            QVERIFY2(m_w->action(QLatin1String(name))->isEnabled(), name);
        d->close();
    }

    // With every subsystem in, no command is left without its handler.
    void everyCommandIsBound()
    {
        QStringList unbound;
        for (const CommandRow &row : commandTable())
            if (!m_w->commands().isBound(QLatin1String(row.name)))
                unbound << QLatin1String(row.name);
        QVERIFY2(unbound.isEmpty(), qPrintable(unbound.join(QStringLiteral(", "))));
    }

    void commandsNotBuiltAreDisabled()
    {
        const QStringList pending = m_w->commands().pendingCommands();
        for (const QString &name : pending) {
            QAction *a = m_w->action(name);
            QVERIFY2(!a->isEnabled(), qPrintable(name));
            QCOMPARE(a->statusTip(), QStringLiteral("Not available yet"));
        }
    }

    // A help section says "Not available yet." exactly when no command it describes is built;
    // the keyboard page marks exactly the commands not built.
    void helpDescribesWhatWorks()
    {
        const QStringList waiting = m_w->commands().pendingCommands();
        const QSet<QString> pending(waiting.cbegin(), waiting.cend());
        const HelpMap map = HelpMap::load(Paths::dataFile(QStringLiteral("help/contexts.txt")));
        QStringList wrong;
        QHash<QString, bool> anyBuilt; // page#anchor: a command there is built
        for (const CommandRow &row : commandTable()) {
            if (!row.helpContext || !map.contains(row.helpContext))
                continue;
            const QString target = map.topic(row.helpContext).page;
            anyBuilt[target] = anyBuilt.value(target) || !pending.contains(QLatin1String(row.name));
        }
        // A command's own anchor, where the page has one, decides for it alone.
        for (const CommandRow &row : commandTable()) {
            const QString name = QLatin1String(row.name);
            if (!row.helpContext || !map.contains(row.helpContext))
                continue;
            const QString page = map.topic(row.helpContext).page.section(QLatin1Char('#'), 0, 0);
            const QString own = section(readHelp(page), name);
            if (own.isEmpty())
                continue;
            const bool notYet = own.contains(QLatin1String("Not available yet"));
            if (notYet != pending.contains(name))
                wrong << name + (notYet
                                     ? QStringLiteral(" is built but its help says it is not")
                                     : QStringLiteral(" is not built but its help describes it"));
        }
        for (auto it = anyBuilt.cbegin(); it != anyBuilt.cend(); ++it) {
            const QString page = it.key().section(QLatin1Char('#'), 0, 0);
            const QString anchor = it.key().section(QLatin1Char('#'), 1);
            if (anchor.isEmpty() || !anchor.startsWith(QLatin1String("act")) || findCommand(anchor))
                continue; // a command's own section is checked above
            const QString text = section(readHelp(page), anchor);
            if (it.value() && text.contains(QLatin1String("Not available yet")))
                wrong << it.key() + QStringLiteral(" describes built commands as not available");
        }
        const QString keys = readHelp(QStringLiteral("keyboard.html"));
        static const QRegularExpression row(QStringLiteral("<tr>.*?</tr>"));
        static const QRegularExpression link(QStringLiteral("#(act\\w+)\""));
        for (const QRegularExpressionMatch &m : row.globalMatch(keys)) {
            const QRegularExpressionMatch l = link.match(m.captured());
            if (!l.hasMatch())
                continue;
            const QString name = l.captured(1);
            const bool marked = m.captured().contains(QLatin1String("not available yet"));
            if (marked != pending.contains(name))
                wrong << QStringLiteral("keyboard.html: ") + name +
                             (marked ? QStringLiteral(" is built but marked not available")
                                     : QStringLiteral(" is not built but not marked"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }
};

VELLUMO_GUI_TEST_MAIN(TestProgram)
#include "tst_program.moc"
