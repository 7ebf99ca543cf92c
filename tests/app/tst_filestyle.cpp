/*
 * Drives two parts of the style code through data tables. initTestCase() writes one tree of
 * .editorconfig files, and that tree is then shared unchanged by the tests that resolve a path to
 * a FileStyle. The save-rule rows need no files: they hand bytes and flags straight to
 * applySaveRules() and compare the bytes that come back. The .moc include at the end is needed
 * because the Q_OBJECT class is declared in a source file.
 */
#include "app/core/filestyle.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The .editorconfig files of a folder tree as each file sees them, and the save rules.
class TestFileStyle : public VellumoTest::TestCase
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Missing parent folders are created first, so one call is enough for a nested name such as
    // top/sub/.editorconfig. The QFile closes on return, which flushes the bytes before a test
    // reads them.
    void write(const QString &name, const QByteArray &bytes)
    {
        const QString full = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        // This slot hides the base class's slot of the same name, so the base set-up runs only
        // through this call.
        TestCase::initTestCase();
        QVERIFY(m_dir.isValid());
        // The tree's top is a root: nothing above the temporary folder leaks in.
        write(QStringLiteral("top/.editorconfig"),
              "root = true\n\n[*]\nindent_style = space\nindent_size = 4\nend_of_line = lf\n"
              "insert_final_newline = true\n\n[*.{c,h}]\nindent_style = tab\ntab_width = 8\n"
              "indent_size = tab\nmax_line_length = 100\n\n[Makefile]\nindent_style = tab\n"
              "trim_trailing_whitespace = true\n");
        // No root line here, so the search goes on up to top. The [*.c] section sets no
        // indent_size, which leaves the inherited "tab" to follow the nearer tab_width.
        write(QStringLiteral("top/sub/.editorconfig"),
              "[*.c]\ntab_width = 3\nend_of_line = crlf\ncharset = UTF-8\n"
              "max_line_length = off\n[*.txt]\ninsert_final_newline = false\n");
        // A folder with its own root stops the search: the top's sections do not reach it.
        write(QStringLiteral("top/own/.editorconfig"), "root = true\n[*.c]\nindent_size = 2\n");
        // The section header lacks its closing bracket, which makes the file malformed. Its root
        // line comes before the broken line.
        write(QStringLiteral("bad/.editorconfig"), "root = true\n[*\nindent_size = 2\n");
    }

    // For the columns without a -1, an unset value shows as 0 or as an empty string. The files
    // named in the rows are never created, so styles have to resolve for paths that do not exist.
    void eachFileGetsItsSections_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("useTabs"); // -1 unset, 0 spaces, 1 tabs
        QTest::addColumn<int>("indentSize");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("trim");  // -1 unset, 0 false, 1 true
        QTest::addColumn<int>("final"); // -1 unset, 0 false, 1 true
        QTest::addColumn<QString>("charset");
        QTest::addColumn<int>("maxLineLength");
        // Only [*] matches. No tab_width is given there, so the expected 4 comes from indent_size.
        QTest::newRow("any file at the top")
            << "top/a.txt" << 0 << 4 << 4 << QByteArray("\n") << -1 << 1 << "" << 0;
        // indent_size = tab takes the value of tab_width, hence 8 for both, while the line end and
        // the final line end still come from [*].
        QTest::newRow("brace glob, indent_size = tab")
            << "top/a.h" << 1 << 8 << 8 << QByteArray("\n") << -1 << 1 << "" << 100;
        // The [Makefile] section changes only the style and trimming; the size 4 stays from [*],
        // and no line length applies because the brace glob does not match.
        QTest::newRow("exact name")
            << "top/Makefile" << 1 << 4 << 4 << QByteArray("\n") << 1 << 1 << "" << 0;
        QTest::newRow("name that only contains it")
            << "top/Makefile.am" << 0 << 4 << 4 << QByteArray("\n") << -1 << 1 << "" << 0;
        // Four sections add up: [*] gives 4 spaces, the brace glob changes that to tabs of 8, and
        // sub/[*.c] lowers tab_width to 3, which indent_size follows. "off" cancels the inherited
        // 100, giving 0, and the charset is expected in lower case.
        QTest::newRow("nearer file wins")
            << "top/sub/x.c" << 1 << 3 << 3 << QByteArray("\r\n") << -1 << 1 << "utf-8" << 0;
        // The folder "deeper" has no settings of its own, so the rule comes from its parent. The
        // expected 0 is an explicit false, distinct from the -1 of a rule nobody set.
        QTest::newRow("nearer file turns a rule off")
            << "top/sub/deeper/x.txt" << 0 << 4 << 4 << QByteArray("\n") << -1 << 0 << "" << 0;
        // Only indent_size is set, so tabs or spaces stay unset, while the tab width follows the
        // size 2.
        QTest::newRow("a nested root")
            << "top/own/x.c" << -1 << 2 << 2 << QByteArray() << -1 << -1 << "" << 0;
        QTest::newRow("no section matches")
            << "top/own/x.txt" << -1 << 0 << 0 << QByteArray() << -1 << -1 << "" << 0;
    }
    void eachFileGetsItsSections()
    {
        QFETCH(QString, file);
        const FileStyle s = readFileStyle(m_dir.filePath(file));
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        // Folds an optional into the tables' coding: empty gives -1, false 0 and true 1, so that
        // "unset" and "false" cannot compare equal.
        auto tri = [](const std::optional<bool> &b) { return b ? int(*b) : -1; };
        QTEST(tri(s.useTabs), "useTabs");
        QTEST(s.indentSize, "indentSize");
        QTEST(s.tabWidth, "tabWidth");
        QTEST(s.lineEnd, "lineEnd");
        QTEST(tri(s.trimTrailingBlanks), "trim");
        QTEST(tri(s.finalLineEnd), "final");
        QTEST(s.charset, "charset");
        QTEST(s.maxLineLength, "maxLineLength");
    }

    void aMalformedFileGivesAnErrorAndNoStyle()
    {
        const FileStyle s = readFileStyle(m_dir.filePath(QStringLiteral("bad/x.c")));
        QVERIFY(!s.error.isEmpty());
        // The message has to name the settings file, since the caller asked about x.c and not
        // about that file.
        QVERIFY(s.error.contains(QLatin1String(".editorconfig")));
        QVERIFY(s.isEmpty());
    }

    // The eol column is the line end to append when one is missing, not one to convert existing
    // line ends to.
    void saveRules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<bool>("final");
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("nothing asked")
            << QByteArray("a  \nb") << false << false << QByteArray("\n") << QByteArray("a  \nb");
        // All three line ends (CR LF, lone CR, LF) survive although eol is LF, and the blank
        // before "d" stays because only blanks at the end of a line go.
        QTest::newRow("trim keeps each line end")
            << QByteArray("a \t\r\nb  \rc \n d") << true << false << QByteArray("\n")
            << QByteArray("a\r\nb\rc\n d");
        QTest::newRow("trim the last line too")
            << QByteArray("a\nb  ") << true << false << QByteArray("\n") << QByteArray("a\nb");
        QTest::newRow("blank lines become empty")
            << QByteArray("  \n\t\n") << true << false << QByteArray("\n") << QByteArray("\n\n");
        // The bytes C2 A0 are a no-break space in UTF-8; it is kept, unlike the spaces and tabs of
        // the other rows.
        QTest::newRow("other blanks stay") << QByteArray("a\xc2\xa0\n") << true << false
                                           << QByteArray("\n") << QByteArray("a\xc2\xa0\n");
        QTest::newRow("final line end in the document's style")
            << QByteArray("a\r\nb") << false << true << QByteArray("\r\n")
            << QByteArray("a\r\nb\r\n");
        // A lone CR already counts as a line end; appending LF here would turn it into CR LF.
        QTest::newRow("final line end already there")
            << QByteArray("a\r") << false << true << QByteArray("\n") << QByteArray("a\r");
        // With final set, an empty text still gets no line end, so an empty file keeps its zero
        // length.
        QTest::newRow("empty text stays empty")
            << QByteArray() << true << true << QByteArray("\n") << QByteArray();
        // The last line "b \t" loses its blanks and gains a line end, with no blank left between
        // the two.
        QTest::newRow("both") << QByteArray("a \nb \t") << true << true << QByteArray("\n")
                              << QByteArray("a\nb\n");
    }
    void saveRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, trim);
        QFETCH(bool, final);
        QFETCH(QByteArray, eol);
        QTEST(applySaveRules(text, trim, final, eol), "result");
    }
};

VELLUMO_TEST_MAIN(TestFileStyle)
#include "tst_filestyle.moc"
