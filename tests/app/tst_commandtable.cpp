/*
 * Checks the static command data from three sides: against a text fixture, against itself and
 * against what a main window builds from it. expected() parses the fixture into rows that are
 * compared field by field with commandTable(), and dump() flattens a QMenu into one string so that
 * a whole menu, with its order and nesting, can be compared at once. The help test goes both ways,
 * from the commands and submenus to the help map and from the map to the pages on disk. The tests
 * share no state; those that need a window construct their own and never show it.
 */
#include "app/core/commandtable.h"
#include "app/core/helpmap.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolBar>

// The command table against the documented command list (fixtures/commands.txt:
// menu|name|caption|shortcut|help|hint), and the menus built from it.
class TestCommandTable : public VellumoTest::TestCase
{
    Q_OBJECT

    struct Expected
    {
        QString menu, name, caption, shortcut, hint;
        // Declared after the strings, so it comes last in the braced list that expected() fills
        // in, although the fixture has the help number before the hint.
        int help = 0;
    };

    static QList<Expected> expected()
    {
        QFile f(QStringLiteral(VELLUMO_SOURCE_DIR "/tests/app/fixtures/commands.txt"));
        // Ends the whole run: QVERIFY returns without a value, which does not fit a function that
        // returns a list, and an empty list would only show up later as a wrong row count.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture");
        QList<Expected> out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            // Splitting at newlines leaves an empty piece after the final one.
            if (line.isEmpty())
                continue;
            // Each line needs all six fields, even if some are empty, since they are indexed
            // without a check. A '|' inside a caption or hint would shift the fields after it.
            const QStringList c = QString::fromUtf8(line).split(QLatin1Char('|'));
            out.append({c[0], c[1], c[2], c[3], c[5], c[4].toInt()});
        }
        return out;
    }

    static QString menuName(Menu m)
    {
        // Indexed by the value of the Menu enumerator, so the order here must follow the enum,
        // with "-" for value 0. A new menu needs its name added at the matching place, or the
        // lookup gives the wrong name or reads past the array.
        static const char *const names[] = {"-",    "File",  "Edit",   "Search", "View",
                                            "Text", "Tools", "Window", "Help"};
        return QLatin1String(names[int(m)]);
    }

    // A menu as text: captions, "-" for separators, "[caption: ...]" for submenus.
    static QString dump(const QMenu *m)
    {
        // Captions keep their '&', so a moved mnemonic counts as a difference too. Submenus
        // recurse, giving for example "[C&hange Case: &Upper Case,&Lower Case]". User tools are
        // left out by object name, not by visibility.
        QStringList items;
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                items << QStringLiteral("-");
            else if (a->menu())
                items << QStringLiteral("[%1: %2]").arg(a->text(), dump(a->menu()));
            else if (!a->objectName().startsWith(QLatin1String("UserTool")))
                items << a->text();
        }
        return items.join(QLatin1Char(','));
    }

private slots:
    void rowsMatchTheDocumentedCommands()
    {
        const QList<Expected> want = expected();
        // The loop below only looks up names from the fixture; this count is what catches a
        // command added to the table but not documented.
        QCOMPARE(int(commandTable().size()), want.size());
        for (const Expected &e : want) {
            const CommandRow *row = findCommand(e.name);
            QVERIFY2(row, qPrintable(e.name));
            QCOMPARE(QString::fromUtf8(row->caption), e.caption);
            // Compared as parsed sequences, so spelling does not matter: "Ctrl+Shift+S" equals
            // "Shift+Ctrl+S". Two empty shortcuts are equal as well.
            QCOMPARE(QKeySequence::fromString(QLatin1String(row->shortcut)),
                     QKeySequence::fromString(e.shortcut));
            QCOMPARE(row->helpContext, e.help);
            QCOMPARE(QString::fromUtf8(row->hint), e.hint);
            QCOMPARE(menuName(row->menu), e.menu);
        }
    }

    void namesUniqueAndShortcutsParseWithoutCollision()
    {
        QSet<QString> names;
        QHash<QKeySequence, QString> keys;
        for (const CommandRow &row : commandTable()) {
            QVERIFY2(!names.contains(QLatin1String(row.name)), row.name);
            names.insert(QLatin1String(row.name));
            // Many commands may have no shortcut; without this skip the empty text would fail the
            // parse check below.
            if (!*row.shortcut)
                continue;
            const QKeySequence k = QKeySequence::fromString(QLatin1String(row.shortcut));
            // isEmpty() is tested first because k[0] only means something when there is a key.
            // Text that is no key name can parse to Key_unknown, which would otherwise be stored
            // like a real shortcut.
            QVERIFY2(!k.isEmpty() && k[0].key() != Qt::Key_unknown, row.shortcut);
            // Keyed by the parsed sequence, so two spellings of one shortcut still collide; the
            // message names both commands.
            QVERIFY2(!keys.contains(k), qPrintable(keys.value(k) + " and " + row.name));
            keys.insert(k, QLatin1String(row.name));
        }
    }

    void layoutsNameOnlyKnownCommands()
    {
        for (auto layout : {toolbarLayout(), tabMenuLayout(), textMenuLayout()})
            for (const char *item : layout) {
                // Only plain entries are command names. "|" and entries starting with '>' or '!'
                // are layout marks and are not looked up.
                const QString s = QLatin1String(item);
                if (s == QLatin1String("|") || s.startsWith(QLatin1Char('>')) ||
                    s.startsWith(QLatin1Char('!')))
                    continue;
                QVERIFY2(findCommand(s), item);
            }
        // These lists may also hold names starting with "mnu", which are accepted without a
        // lookup, so a misspelled one of those is not noticed here.
        for (auto list : {documentCommands(), editingCommands(), textOnlyCommands()})
            for (const char *item : list)
                QVERIFY2(findCommand(QLatin1String(item)) || QByteArray(item).startsWith("mnu"),
                         item);
    }

    void windowBuildsMenusInDocumentedOrder()
    {
        TfrmMain w;
        CommandSet &c = w.commands();
        QCOMPARE(
            dump(c.menu(Menu::Edit)),
            QStringLiteral("&Undo,&Redo,-,&Cut,Cop&y,&Paste,Cut and Append,Copy and Append,-,"
                           "Select Word,Select Line,Select &All,Add Next Occurrence,"
                           "Select All Occurrences,-,Complete Wo&rd,-,Delete &Word,Delete &Line,"
                           "Delete To End of Line,Delete To Start of Line,-,&Indent,&Unindent,-,"
                           "[C&hange Case: &Upper Case,&Lower Case,&Invert Case,&Proper Case,"
                           "&Capitalize Every Word],Insert &Date/Time,-,Column &Block Mode"));
        // Only a stretch of the Search menu is compared, ending inside the submenu at its first
        // bookmark; what comes after is not checked.
        QVERIFY(dump(c.menu(Menu::Search))
                    .contains(QStringLiteral(
                        "&Match Brace,-,Go To D&efinition,Go To Dec&laration,Go B&ack,"
                        "Ne&xt Diagnostic,Pre&vious Diagnostic,"
                        "Diagnostics Li&st,-,[Toggle &Bookmark: Bookmark &1,")));
        QVERIFY(
            dump(c.menu(Menu::Search)).contains(QStringLiteral("[Go To Boo&kmark: Bookmark &1,")));
        QCOMPARE(dump(c.menu(Menu::Help)), QStringLiteral("&Contents,-,&About"));
        QCOMPARE(dump(c.menu(Menu::Window)),
                 QStringLiteral("&Next Window,&Previous Window,Window &List,-,Split &Horizontal,"
                                "Split &Vertical,&Unsplit"));
        // The nine user tools follow the Tools menu's last separator, hidden.
        const QList<QAction *> tools = c.menu(Menu::Tools)->actions();
        // Nine tools take the last nine places, so the separator is tenth from the end. An action
        // appended after the tools would break this count.
        QCOMPARE(tools.at(tools.size() - 10)->isSeparator(), true);
        for (int i = 1; i <= 9; ++i) {
            QCOMPARE(c.userTool(i)->objectName(), QStringLiteral("UserTool%1").arg(i));
            QVERIFY(!c.userTool(i)->isVisible());
        }
        // Takes the first three entries. Unlike the Edit menu, the text menu has no separator
        // between Redo and Cut.
        QCOMPARE(dump(c.textMenu()).section(QLatin1Char(','), 0, 2),
                 QStringLiteral("&Undo,&Redo,&Cut"));
        // Compares the action objects, since two actions with the same caption look alike in
        // dump().
        QVERIFY(c.textMenuRedo() != c.action(QStringLiteral("actRedo")));
        QVERIFY(dump(c.textMenu()).contains(QStringLiteral("[&Change Case: &Upper Case")));

        QStringList bar;
        // Uses object names rather than captions, which ties each button to its command, and "|"
        // for separators so that the grouping is compared too.
        for (QAction *a : w.toolBar()->actions())
            bar << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        QCOMPARE(bar.join(QLatin1Char(' ')),
                 QStringLiteral("actFileNew actFileOpen actFileClose actFileSave actFilePrint "
                                "actFilePrintPreview | actCut actCopy actPaste actIndent "
                                "actUnindent | actFind actFindNext actReplace actGotoLine | "
                                "actSpellCheck actThesaurus | actNextWindow actPreviousWindow "
                                "actWindowList actSplitHorizontal actSplitVertical actUnsplit | "
                                "actHelp"));
    }

    void everyHelpContextHasATopic()
    {
        const QString folder = QStringLiteral(VELLUMO_SOURCE_DIR "/data/help/");
        const HelpMap map = HelpMap::load(folder + QStringLiteral("contexts.txt"));
        QList<int> wanted;
        for (const CommandRow &row : commandTable())
            wanted << row.helpContext;
        // Submenus have help contexts of their own, outside the command table.
        for (const SubmenuRow &row : submenuTable())
            wanted << row.helpContext;
        for (int n : wanted) {
            // 0 stands for no help context, so there is no topic to look for.
            if (n == 0)
                continue;
            QVERIFY2(map.contains(n), qPrintable(QString::number(n)));
        }
        for (int n : map.contexts()) {
            const QString target = map.topic(n).page;
            // A target is a page with an optional anchor: "page.html#part" gives "page.html" and
            // "part". Without '#' the anchor is empty and only the page has to exist.
            const QString page = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            QFile f(folder + page);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(page));
            // The help window scrolls to the anchor; a topic whose anchor went missing with
            // an edit of its page would open at the page's top without a word.
            if (!anchor.isEmpty()) {
                const QByteArray html = f.readAll();
                const QByteArray a = anchor.toUtf8();
                // The closing quote is part of the search, so anchor "cut" is not satisfied by
                // id="cutline". The match is on raw text: the page must write the attribute in
                // lower case with double quotes.
                QVERIFY2(html.contains("name=\"" + a + '"') || html.contains("id=\"" + a + '"'),
                         qPrintable(target));
            }
        }
    }

    // The shell's own commands have real handlers; the whole program binds every command.
    void shellCommandsAreBound()
    {
        // Constructing the window is enough for these handlers to be bound; it is not shown.
        TfrmMain w;
        for (const char *name :
             {"actFileExit", "actAbout", "actHelp", "actViewToolbar", "actToggleInsertMode"})
            QVERIFY2(w.commands().isBound(QLatin1String(name)), name);
    }
};

VELLUMO_GUI_TEST_MAIN(TestCommandTable)
#include "tst_commandtable.moc"
