/*
 * Opens a real main window over a scratch directory and checks the output list under its tabs, the
 * parsing behind that list, and the symbol picker that uses the same function patterns. The
 * parsing tests call free functions directly. The window tests open documents, trigger actions by
 * name and read back list rows and caret positions. Patterns come from functions.dat, or a test
 * puts them straight into functionEntries. Caret lines and columns count from 0, while result
 * lines and fault messages count from 1. Views and lists belong to the current window, so they
 * must be fetched again after makeWindow().
 */
#include "app/core/datafile.h"
#include "app/core/textcodec.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "app/ui/pickerbox.h"
#include "grep/matcher.h"
#include "scriptedprompts.h"
#include "search/ui/navigation.h"
#include "search/ui/outputwindow.h"
#include "search/ui/symbolpicker.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTest>

namespace {
// QSplitter::moveSplitter is what a drag of the bar runs; it is protected.
struct SplitterAccess : QSplitter
{
    using QSplitter::moveSplitter;
};
// Naming the member through SplitterAccess gets past the access check, yet the pointer has the
// type of a QSplitter member, so it applies to a plain QSplitter without a cast. Index 1 is the
// bar between the first and second widget; the handle at index 0 is always hidden. pos is measured
// from the splitter's start edge.
void dragSplitter(QSplitter *s, int pos)
{
    (s->*(&SplitterAccess::moveSplitter))(pos, 1);
}
} // namespace

// The output window under the tabs: function list, search-result jumps, the splitter height.
class TestOutputWindow : public VellumoTest::WindowTest
{
    Q_OBJECT

    OutputWindow *out() const { return OutputWindow::of(m_w->workspace()); }
    QListView *list() const { return m_w->outputList(); }
    // Writes the file, opens it and returns whichever view is current afterwards, so it relies on
    // OpenDocument bringing the new tab to the front.
    EditorView *open(const QString &name, const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(name, text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(const QString &name) { m_w->action(name)->trigger(); }
    QStringList lines() const { return out()->lineTexts(); }
    // Calls the slot directly after setting the current row, so no mouse event is sent and the
    // result does not depend on the row being scrolled into view. Rows count from 0.
    void doubleClick(int row)
    {
        list()->setCurrentIndex(list()->model()->index(row, 0));
        out()->lstOutputDblClick();
    }
    // A failed QVERIFY returns only from this helper: the test is marked failed, but its caller
    // carries on. The fixed size leaves the splitter test enough height to drag in.
    void makeWindow()
    {
        openWindow(QSize(700, 500));
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }

private slots:
    // This slot hides the one of the base class, which must therefore be called by hand. The
    // subsystems are registered once here, before init() opens the first window.
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installOutputWindow);
        TfrmMain::addSubsystem(&installNavigationCommands);
    }
    // The workspace has to exist before the window. The two steps stay separate so that a test can
    // replace the window alone by calling makeWindow() again.
    void init()
    {
        startWorkspace();
        makeWindow();
    }
    void cleanup() { stopWindow(); }

    // Every pattern of the shipped functions.dat compiles, and each language's function line
    // is listed while an ordinary line of it is not.
    void shippedFunctionPatterns_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("other");
        const auto row = [](const char *name, const char *ext, const char *f, const char *o) {
            QTest::newRow(name) << QString::fromLatin1(ext) << QString::fromLatin1(f)
                                << QString::fromLatin1(o);
        };
        // The last text of a row is often a near miss, such as a call or a bare declaration: "int
        // declared(int);" must not be listed for h. A pattern that only looked for a name and a
        // parenthesis would fail here.
        row("c", "c", "static int parse_args(int argc, char **argv)", "    return parse(x);");
        row("cpp", "cpp", "void Foo::bar(const std::string &s) const", "int x = f(1);");
        row("cc", "cc", "int main()", "    if (x) {");
        row("cxx", "cxx", "Widget::~Widget()", "Widget w(3);");
        row("h", "h", "inline bool isWord(unsigned char c)", "int declared(int);");
        row("hpp", "hpp", "template<> T *make_one(Args args)", "#include <vector>");
        row("pas", "pas", "procedure TForm1.Button1Click(Sender: TObject);", "  x := 1;");
        row("dpr", "dpr", "function Add(A, B: Integer): Integer;", "begin");
        row("py", "py", "    def run(self, args):", "    return run(x)");
        // An extension with two rows, like py, js and sh, has to cover both forms with a single
        // pattern, because the lookup returns only the first matching entry.
        row("py class", "py", "class Parser(object):", "x = Parser()");
        row("js", "js", "function render(node) {", "render(node);");
        row("js arrow", "js", "const add = (a, b) => a + b;", "const a = b;");
        row("ts", "ts", "export async function load(url: string) {", "load(url);");
        row("java", "java", "    public static void main(String[] args) {", "    int x = y();");
        row("cs", "cs", "    private int Count(string s)", "    Count(s);");
        row("php", "php", "    public function handle($request)", "    $this->handle($r);");
        row("pl", "pl", "sub parse_line {", "parse_line($x);");
        row("pm", "pm", "  sub new {", "my $x = new Foo;");
        row("rb", "rb", "  def initialize(name)", "  initialize(name)");
        row("sh", "sh", "cleanup() {", "cleanup");
        row("sh function", "sh", "function build_all {", "build_all");
        row("lua", "lua", "local function helper(a)", "helper(a)");
        row("go", "go", "func (s *Server) Serve(l net.Listener) error {", "	s.Serve(l)");
    }
    // The whole file is parsed and compiled again for each row, so one broken pattern fails every
    // row, whatever its language.
    void shippedFunctionPatterns()
    {
        QFETCH(QString, extension);
        QFETCH(QString, function);
        QFETCH(QString, other);
        // If the file is not found the path is empty, and the open below fails the test.
        const QString file = QFINDTESTDATA("../../data/functions.dat");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        DataFileFault fault;
        const QList<FunctionEntry> entries =
            parseFunctionEntries(QString::fromUtf8(f.readAll()), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault.message(QStringLiteral("functions.dat"))));
        for (const FunctionEntry &e : entries) {
            QVERIFY(e.valid);
            const QByteArray p = e.pattern.toUtf8();
            Grep::CompileError error;
            // The view points into p without copying, so p has to be a named local that outlives
            // the call.
            QVERIFY2(
                Grep::compileRegex(std::string_view(p.constData(), size_t(p.size())), {}, &error),
                qPrintable(e.extension + QLatin1String(": ") +
                           QString::fromStdString(error.message)));
        }
        const QString pattern = functionPatternFor(entries, QStringLiteral("sample.") + extension);
        QVERIFY(!pattern.isEmpty());
        // The list must hold exactly the function line, with the other line before it dropped.
        // Leading blanks stay: the py row expects "    def run(self, args):" unchanged, whereas
        // findFunctionLines() trims its texts.
        QCOMPARE(functionLines(pattern, {other, function}), QStringList{function});
    }

    void functionEntryFaults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("clean, blank lines allowed")
            << QByteArray("c, ^int\n\npas,^procedure\n") << QString();
        QTest::newRow("no comma") << QByteArray("c, ^int\npas procedure\ntxt\n")
                                  << "functions.dat, line 2: 'pas procedure' is not an extension, "
                                     "a comma and a pattern.";
        // A pattern made of blanks counts as missing, although the comma is there.
        QTest::newRow("no pattern") << QByteArray("c, ^int\ntxt,  \n")
                                    << "functions.dat, line 2: 'txt,  ' is not an extension, a "
                                       "comma and a pattern.";
        // This message quotes the pattern alone, without the extension and the blank after the
        // comma; the two rows above quote the whole line.
        QTest::newRow("pattern that does not compile")
            << QByteArray("c, ^int\npy, ^def [A-Z\n")
            << "functions.dat, line 2: '^def [A-Z' is not a valid regular expression.";
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7f escape. The line does hold a comma, so the check for text has to win over the check
        // for its shape.
        QTest::newRow("binary") << QByteArray("c, ^int\n\x7f"
                                              "ELF\x02,\xff\xfe\n")
                                << "functions.dat, line 2: the line is not text.";
    }
    void functionEntryFaults()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        DataFileFault fault;
        const QList<FunctionEntry> entries = parseFunctionEntries(decodeText(text), &fault);
        QCOMPARE(fault.message(QStringLiteral("functions.dat")), message);
        // The entries are read as before: a fault reports, it changes no lookup.
        QCOMPARE(entries.size(), parseFunctionEntries(decodeText(text)).size());
    }

    void aBadFunctionsFileIsReportedOnceAtStart()
    {
        // The window from init() has already started with the usual data directory, so it is
        // dropped and a new one is started with the variable pointing at the bad file.
        m_w.reset();
        const QByteArray bad = "c, ^int\npy, ^def [A-Z\n";
        QDir().mkpath(m_dir->path(QStringLiteral("data")));
        m_dir->write(QStringLiteral("data/functions.dat"), bad);
        const QByteArray dataDir = qgetenv("VELLUMO_DATA_DIR");
        qputenv("VELLUMO_DATA_DIR", QFile::encodeName(m_dir->path(QStringLiteral("data"))));
        makeWindow();
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave the variable changed for the tests that follow.
        qputenv("VELLUMO_DATA_DIR", dataDir);
        QCOMPARE(
            m_prompts->messages(),
            QStringList{"functions.dat, line 2: '^def [A-Z' is not a valid regular expression."});
        QCOMPARE(m_prompts->asked().value(0).caption, QStringLiteral("Error"));
        // The good entry still lists the functions of a C file.
        open(QStringLiteral("a.c"), "int main()\n");
        trigger(QStringLiteral("actViewFunctionList"));
        QCOMPARE(lines(), QStringList{"int main()"});
    }

    void functionEntriesFirstMatchWins()
    {
        const QList<FunctionEntry> entries = parseFunctionEntries(
            QStringLiteral("pas procedure\nPAS , ^procedure, first\npas,^function\ntxt,  \n"));
        // Lines that cannot be used stay in the list as entries, so four lines give four entries.
        QCOMPARE(entries.size(), 4);
        QVERIFY(!entries[0].valid); // no comma: never matches
        // Only the first comma separates, so a pattern may contain commas itself. Blanks around
        // both parts are dropped.
        QCOMPARE(entries[1].pattern, QStringLiteral("^procedure, first"));
        // Extensions compare without regard to case, so "PAS" serves Main.pas, and the later entry
        // with ^function is never reached.
        QCOMPARE(functionPatternFor(entries, QStringLiteral("/src/Main.pas")),
                 QStringLiteral("^procedure, first"));
        QCOMPARE(functionPatternFor(entries, QStringLiteral("/src/Main.PaS")),
                 QStringLiteral("^procedure, first"));
        // An entry without a pattern gives the same empty result as a name without an extension.
        QCOMPARE(functionPatternFor(entries, QStringLiteral("notes.txt")), QString());
        QCOMPARE(functionPatternFor(entries, QStringLiteral("Makefile")), QString());
    }

    void resultLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "/src/a.txt  (3): text"
                               << "/src/a.txt" << 3;
        // The marker is two blanks and a parenthesis. " (old)" and " (b)" have one blank each and
        // are passed over, which leaves "/w/x (old)/a.txt" and 12.
        QTest::newRow("parenthesis in path") << "/w/x (old)/a.txt  (12): a (b)"
                                             << "/w/x (old)/a.txt" << 12;
        QTest::newRow("approximate entry") << "    12: some text" << QString() << 0;
        QTest::newRow("digit 0 after marker") << "/a.txt  (0): x" << QString() << 0;
        QTest::newRow("no closing parenthesis") << "/a.txt  (12: x" << QString() << 0;
        QTest::newRow("header") << "Search results in /a.txt for \"x\":" << QString() << 0;
        // An approximate entry whose own text holds the marker is followed like a result.
        QTest::newRow("marker inside text") << "     4: call  (7) now"
                                            << "     4: call" << 7;
    }
    void resultLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, file);
        QFETCH(int, number);
        const std::optional<ResultLocation> where = parseResultLine(line);
        // A number of 0 in the data means that no location is expected.
        QCOMPARE(where.has_value(), number > 0);
        if (where) {
            QCOMPARE(where->fileName, file);
            QCOMPARE(where->line, number);
        }
    }

    void functionListFollowsTheActiveDocument()
    {
        // Replaces the entries the window loaded. Both are for pas and the first one wins, so
        // "function B" must be missing from the list below.
        out()->functionEntries =
            parseFunctionEntries(QStringLiteral("PAS, ^procedure\npas, ^function\n"));
        open(QStringLiteral("notes.txt"), "procedure none\n");
        EditorView *pas = open(QStringLiteral("Main.pas"),
                               "unit Main;\nprocedure A;\nfunction B: Integer;\nprocedure C;\n"
                               "begin\nprocedure A;\n");
        pas->setCaret(4, 2);
        trigger(QStringLiteral("actViewFunctionList"));
        QVERIFY(!list()->isHidden());
        QVERIFY(m_w->action(QStringLiteral("actViewFunctionList"))->isChecked());
        QVERIFY(m_w->action(QStringLiteral("actViewOutputWindow"))->isChecked());
        QCOMPARE(lines(), (QStringList{"procedure A;", "procedure C;", "procedure A;"}));
        doubleClick(1);
        QCOMPARE(pas->caretLine(), 3);
        QCOMPARE(pas->caretColumn(), 2); // the column is kept
        doubleClick(2);                  // the first equal line of the document
        QCOMPARE(pas->caretLine(), 1);

        // Changing the tab alone must refresh the list; no action is triggered in between.
        m_w->page1()->setCurrentIndex(0); // notes.txt: no entry
        QCOMPARE(lines(), QStringList{"No functions found"});
        EditorView *txt = m_w->tabs()->CurrentView();
        txt->setCaret(0, 3);
        // The placeholder row is no function, so a double click on it must leave the caret alone.
        doubleClick(0);
        QCOMPARE(txt->caretLine(), 0);
        QCOMPARE(txt->caretColumn(), 3);

        trigger(QStringLiteral("actViewFunctionList")); // checked: hides
        QVERIFY(list()->isHidden());
        QVERIFY(!m_w->action(QStringLiteral("actViewFunctionList"))->isChecked());
        trigger(QStringLiteral("actViewOutputWindow")); // shows the list again, still functions
        QVERIFY(!list()->isHidden());
        QVERIFY(m_w->action(QStringLiteral("actViewFunctionList"))->isChecked());

        // Clearing removes the rows and the sorted state but keeps the mode, so the window still
        // counts as a function list.
        out()->sortOutput();
        out()->clearOutput();
        QCOMPARE(list()->model()->rowCount(), 0);
        QVERIFY(!out()->model()->isSorted());
        QCOMPARE(out()->OutputWindowMode, OutputWindow::Mode::FunctionList);

        m_w->tabs()->CloseAllDocuments(false); // the last document gone: the list hides
        QVERIFY(list()->isHidden());
    }

    // The function lines of a text with their numbers, whatever its line ends.
    void functionLinesWithNumbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("found"); // "number:text", numbers from 1
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
        QTest::newRow("LF, blanks trimmed") << QByteArray("x\n  procedure A;  \ny\nprocedure B;\n")
                                            << QByteArrayList{"2:procedure A;", "4:procedure B;"};
        // CR LF counts as one line end: the blank line is number 2 and B is number 3, where
        // counting each byte would give 5. The last line is found without a line end.
        QTest::newRow("CR LF") << QByteArray("procedure A;\r\n\r\nprocedure B;")
                               << QByteArrayList{"1:procedure A;", "3:procedure B;"};
        QTest::newRow("CR") << QByteArray("a\rprocedure A;\r") << QByteArrayList{"2:procedure A;"};
        // The bytes must survive decoding and encoding again, though they are not valid UTF-8.
        QTest::newRow("bytes not UTF-8 kept")
            << QByteArray("procedure \xe9t\xe9;\n") << QByteArrayList{"1:procedure \xe9t\xe9;"};
        QTest::newRow("none") << QByteArray("begin\nend.\n") << QByteArrayList{};
    }
    void functionLinesWithNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, found);
        QByteArrayList got;
        for (const FunctionLine &f :
             findFunctionLines(QStringLiteral("^ *procedure"),
                               std::string_view(text.constData(), size_t(text.size()))))
            got << QByteArray::number(f.line + 1) + ':' + encodeText(f.text);
        QCOMPARE(got, found);
    }

    // Go To Symbol lists the function lines of the document and moves the caret to the one
    // taken; a file type without a pattern says so.
    void goToSymbolPicksAFunction()
    {
        out()->functionEntries = parseFunctionEntries(QStringLiteral("PAS, ^procedure\n"));
        EditorView *pas = open(QStringLiteral("Main.pas"),
                               "unit Main;\nprocedure Alpha;\nprocedure Beta;\nbegin\nend.\n");
        QCoreApplication::processEvents(); // the new tab's posted events, before the popup
        trigger(QStringLiteral("actGoToSymbol"));
        auto *box = m_w->findChild<PickerBox *>(QStringLiteral("SymbolPicker"));
        QVERIFY(box && box->isVisible());
        QTRY_COMPARE(box->listed(), (QStringList{"procedure Alpha;", "procedure Beta;"}));
        // The filter ignores case and matches inside the line: "bet" finds "procedure Beta;".
        QTest::keyClicks(box->field(), QStringLiteral("bet"));
        QTRY_COMPARE(box->listed(), QStringList{"procedure Beta;"});
        QTest::keyClick(box->field(), Qt::Key_Return);
        QCOMPARE(pas->caretLine(), 2);
        // The picker puts the caret at the start of the line, unlike a double click in the output
        // list, which keeps the column.
        QCOMPARE(pas->caretColumn(), 0);
        // The old box must be gone before the next one is looked up, since both have the same
        // object name.
        QTRY_VERIFY(!m_w->findChild<PickerBox *>(QStringLiteral("SymbolPicker")));

        open(QStringLiteral("notes.txt"), "procedure none\n");
        QCoreApplication::processEvents();
        trigger(QStringLiteral("actGoToSymbol"));
        box = m_w->findChild<PickerBox *>(QStringLiteral("SymbolPicker"));
        QVERIFY(box);
        QVERIFY(box->listed().isEmpty());
        QCOMPARE(box->findChild<QLabel *>()->text(), QStringLiteral("No functions found"));
        box->close();
    }

    void searchResultJumpsToTheLine()
    {
        const QByteArray text = "one\ntwo\nthree\nfour\n";
        const QString old = m_dir->write(QStringLiteral("x (old)/a.txt"), text);
        const QString other = m_dir->write(QStringLiteral("b.txt"), text);
        m_w->tabs()->OpenDocument(old, false, false);
        EditorView *a = m_w->tabs()->CurrentView();
        a->setCaret(0, 2);
        // Makes another document current, so the first double click has to switch back to the tab
        // of a.txt.
        open(QStringLiteral("c.txt"), "c\n");
        QString upper = old;
        upper.replace(QStringLiteral("a.txt"), QStringLiteral("A.txt"));
        // Row 0 is a hit in an open file, row 1 an approximate entry, row 2 a hit in a file not
        // open yet, row 3 a name with different case and row 4 the summary.
        out()->showSearchResults({old + "  (3): three", "     2: two", other + "  (4): four",
                                  upper + "  (2): two", "Found 2 times in 2 files"});
        QVERIFY(!list()->isHidden());
        QVERIFY(!m_w->action(QStringLiteral("actViewFunctionList"))->isChecked());
        doubleClick(0);
        QCOMPARE(m_w->tabs()->CurrentView(), a);
        QCOMPARE(m_w->state().CurrentFileName(), old);
        QCOMPARE(a->caretLine(), 2);
        QCOMPARE(a->caretColumn(), 2);
        doubleClick(1); // approximate entry: nothing
        doubleClick(4);
        QCOMPARE(m_w->tabs()->CurrentView(), a);
        QCOMPARE(a->caretLine(), 2);
        doubleClick(2); // not open: opened
        QCOMPARE(m_w->state().CurrentFileName(), other);
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), 3);
        // Names differing in case are different files here: nothing matches, nothing opens.
        const int tabs = m_w->tabs()->tabs().size();
        // The answer is set before the click, because a message shown during the jump is dealt
        // with before doubleClick() returns.
        m_prompts->answer(QMessageBox::Ok);
        doubleClick(3);
        QCOMPARE(m_w->tabs()->tabs().size(), tabs);
        m_prompts->clear();
    }

    void splitterHeightIsRemembered()
    {
        QSplitter *s = out()->splitter();
        QVERIFY(s);
        m_w->state().setOutputWindowHeight(100);
        trigger(QStringLiteral("actViewOutputWindow"));
        QVERIFY(!list()->isHidden());
        QCOMPARE(list()->height(), 100);
        QCOMPARE(s->handleWidth(), 3);
        // Putting the bar 160 above the bottom leaves about 157 for the list once the bar's own 3
        // are taken off. The check below only asks for more than 120, clearly above the starting
        // 100.
        dragSplitter(s, s->height() - 160);
        const int dragged = list()->height();
        QVERIFY(dragged > 120);
        trigger(QStringLiteral("actViewOutputWindow"));
        QVERIFY(list()->isHidden());
        QCOMPARE(s->handleWidth(), 0);
        // Hiding the list stores its height, so the value is read before the list is hidden and
        // compared after.
        QCOMPARE(m_w->state().OutputWindowHeight(), dragged);
        QVERIFY(!m_w->action(QStringLiteral("actViewOutputWindow"))->isChecked());
        trigger(QStringLiteral("actViewOutputWindow"));
        QCOMPARE(list()->height(), dragged);
        m_w->close();
        // Only the window is built again, without startWorkspace(), so the height has to come from
        // what the closed window left behind.
        makeWindow(); // the next run
        QCOMPARE(m_w->state().OutputWindowHeight(), dragged);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it; without that the meta-object, which lists the test slots, would be undefined.
VELLUMO_GUI_TEST_MAIN(TestOutputWindow)
#include "tst_outputwindow.moc"
