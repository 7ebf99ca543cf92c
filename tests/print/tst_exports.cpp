/*
 * Exports documents to RTF and PDF by triggering the window's actions, then reads the written
 * files back to check their text, fonts, colours and positions. A test opens a small document and
 * queues the answers for the coming dialogs in m_prompts before it triggers the command, because
 * the dialogs ask for them while the command runs. The print font is fixed before each test, since
 * the expected names and sizes rest on it. Files the program asks the desktop to open end up in
 * m_urls.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "print/ui/exportpdf.h"
#include "print/ui/printing.h"
#include "print/ui/radiogroup.h"
#include "printtools.h"
#include "rtfreader.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

// Catches what the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt finds this slot by its name, passed as a string to setUrlHandler, so it has to stay a
    // slot called "open" that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// Export to RTF and Export to PDF through the window's actions.
class TestExports : public VellumoTest::WindowTest
{
    Q_OBJECT

    UrlCatcher m_urls;

    EditorView *open(const QString &name, const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(name, text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(Cmd id)
    {
        QAction *a = m_w->action(id);
        // QAction::trigger() does nothing on a disabled action, so the action is enabled by force.
        // The tests therefore say nothing about when the command is enabled.
        a->setEnabled(true);
        a->trigger();
    }
    // Export To PDF with script setting up the dialog before Export is clicked.
    void exportPdf(const QString &file, const std::function<void(TfrmExportPDF *)> &setUp,
                   QMessageBox::StandardButton openIt = QMessageBox::No)
    {
        // This handler runs later, inside trigger(), so the script is captured by value. The click
        // returns once the save dialog and the closing question are answered, which is why
        // dlg->result() can be read right after it.
        m_prompts->answerDialog([setUp](QDialog *d) {
            auto *dlg = qobject_cast<TfrmExportPDF *>(d);
            setUp(dlg);
            dlg->cmdExport->click();
            return dlg->result();
        });
        m_prompts->answerFiles({file});
        m_prompts->answer(openIt);
        trigger(Cmd::actFileExportToPDF);
    }

private slots:
    void initTestCase()
    {
        // This slot hides the one of the base class, and Qt Test calls just this one, so the base
        // set-up has to be called by hand.
        VellumoTest::TestCase::initTestCase();
        // Printing is registered before init() starts the first window, as a window takes up its
        // subsystems when it is made.
        TfrmMain::addSubsystem(&installPrinting);
        // The handler takes over the whole "file" scheme for the process, so cleanupTestCase() has
        // to remove it again.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        startWindow();
        SettingsStore &s = SettingsStore::instance();
        s.setPrintFontName(QStringLiteral("Liberation Mono"));
        s.setPrintFontSize(11);
        // The catcher lives as long as the test object, so its list is emptied here to keep one
        // test's links out of the next.
        m_urls.opened.clear();
    }
    void cleanup() { stopWindow(); }

    void rtfCarriesTheStylesInThePrinterFont()
    {
        // The text holds what RTF gives a meaning to: braces, backslashes and control words such
        // as \par. It also has a font name, a tab and a two-byte UTF-8 letter, and all of it must
        // come back as plain text.
        const QByteArray text = "int x = 1;\n// {b} \\par \\fs20 Courier New \xC3\xA9\n\tend\n";
        EditorView *v = open(QStringLiteral("report.final.cpp"), text);
        QVERIFY(v->syntaxLexer());
        const QString file = m_dir->path(QStringLiteral("out.RTF")); // any letter case
        m_prompts->answerFiles({file});
        m_prompts->answer(QMessageBox::Yes);
        trigger(Cmd::actFileExportToRTF);
        const ScriptedPrompts::Question &asked = m_prompts->asked().at(0);
        QCOMPARE(asked.text, QStringLiteral("Export to RTF File"));
        // The suggested name is cut at the first dot, not the last: report.final.cpp becomes
        // report.rtf.
        QCOMPARE(asked.file.directory, m_dir->path(QStringLiteral("report.rtf")));
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The file ") + file +
                             QStringLiteral(" has been created.\nDo you want to open it?\n(It will "
                                            "be opened in the default application for RTF "
                                            "files.)")});
        QCOMPARE(m_prompts->asked().at(1).caption, QStringLiteral("Message"));
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(file)});

        const RtfDocument d = readRtf(VellumoTest::Workspace::read(file));
        QVERIFY(d.balanced);
        QCOMPARE(d.fonts, QStringList{QStringLiteral("Liberation Mono")});
        // RTF counts font sizes in half-points, so the 11 points set in init() are written as 22.
        QCOMPARE(d.fontSize, 22);
        QCOMPARE(d.text, QString::fromUtf8(text));
        // Each character in the colour of its style in the view.
        const EditorView::StyledRange styled = v->styledRange(0, -1);
        // Takes a byte offset, because the view's styles are stored per byte. The cast keeps style
        // numbers above 127 from turning negative as keys, and the mask drops the alpha byte that
        // rgb() puts on top.
        auto colorAt = [&](int byte) {
            return styled.looks.value(static_cast<unsigned char>(styled.styles[byte])).fore.rgb() &
                   0xFFFFFFu;
        };
        QCOMPARE(d.colors.value(d.colorOf.value(0)), colorAt(0));   // "int"
        // The first line with its line break is 11 bytes long, so offset 11 is the first slash of
        // the comment. The accented letter comes later, so byte and character offsets still agree
        // here.
        QCOMPARE(d.colors.value(d.colorOf.value(11)), colorAt(11)); // the comment
        // Without this check the two comparisons above would also pass if the whole text had one
        // colour.
        QVERIFY(colorAt(0) != colorAt(11));
    }

    // A large export goes to a worker: the file is written once it ended, and a stop leaves
    // nothing behind.
    void aLargeRtfExportRunsOnAWorker_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("to its end") << false;
        QTest::newRow("stopped") << true;
    }
    void aLargeRtfExportRunsOnAWorker()
    {
        QFETCH(bool, stop);
        open(QStringLiteral("a.txt"), "text\n");
        const QString file = m_dir->path(QStringLiteral("a.rtf"));
        m_prompts->answerFiles({file});
        // A stopped export does not get as far as asking whether to open the file, so no answer is
        // queued for it.
        if (!stop)
            m_prompts->answer(QMessageBox::No);
        // With a threshold of 0 even these five bytes count as large and go to the worker.
        LongWork::setThreshold(0);
        trigger(Cmd::actFileExportToRTF);
        // The value is put back before the first check, because a failing check returns from the
        // test and would leave 0 in force for the tests after it.
        LongWork::setThreshold(8 * 1024 * 1024);
        // The trigger has returned while the work is still pending, so Escape on the window
        // reaches it before the file is written.
        if (stop)
            QTest::keyClick(m_w.get(), Qt::Key_Escape);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(QFile::exists(file), !stop);
        if (!stop)
            QCOMPARE(readRtf(VellumoTest::Workspace::read(file)).text, QStringLiteral("text\n"));
    }

    void rtfRefusesAnotherExtension()
    {
        open(QStringLiteral("a.txt"), "text\n");
        const QString file = m_dir->path(QStringLiteral("a.txt.doc"));
        m_prompts->answerFiles({file});
        trigger(Cmd::actFileExportToRTF);
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The exported file must have an extension of RTF")});
        QCOMPARE(m_prompts->asked().last().caption, QStringLiteral("Error"));
        QVERIFY(!QFile::exists(file));
        // Cancel in the save dialog ends the command.
        m_prompts->answerFiles({});
        trigger(Cmd::actFileExportToRTF);
        // The list covers the whole test, so a size of 1 means that the cancelled second run added
        // no message.
        QCOMPARE(m_prompts->messages().size(), 1);
    }

    void pdfHasHeadersPageNumbersAndEveryLine()
    {
        REQUIRE_TOOL("pdftotext");
        REQUIRE_TOOL("pdffonts");
        QByteArray text;
        for (int i = 1; i <= 130; ++i)
            text += "pdfline" + QByteArray::number(i) +
                    (i == 7 ? QByteArray(" word").repeated(40) : "") + '\n';
        open(QStringLiteral("long.doc.txt"), text);
        const QString file = m_dir->path(QStringLiteral("long.pdf"));
        exportPdf(file, [](TfrmExportPDF *d) {
            d->grpFont->setItemIndex(2);
            d->spnFontSize->setValue(10);
            d->txtPageNumText->setText(QStringLiteral("Sheet"));
        });
        // Entry 0 is the export dialog itself, so the save dialog it opens is entry 1. For RTF,
        // which has no such dialog, the save dialog is entry 0.
        const ScriptedPrompts::Question &save = m_prompts->asked().at(1);
        QCOMPARE(save.text, QStringLiteral("Export to PDF"));
        QCOMPARE(save.file.directory, m_dir->path(QStringLiteral("long.pdf")));
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The file ") + file +
                             QStringLiteral(" has been created.\nDo you want to open it?")});
        const QStringList pages = PrintTools::pages(file);
        QVERIFY(pages.size() >= 2);
        // Holds the number of the line expected next and moves on when that line is found. A
        // missing or misplaced line stops the count, so 131 at the end proves all 130 in order.
        int next = 1;
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages[p].contains(m_dir->path(QStringLiteral("long.doc.txt"))));
            QVERIFY(pages[p].contains(QStringLiteral("Sheet %1").arg(p + 1)));
            for (const QString &line : pages[p].split(QLatin1Char('\n')))
                if (line.trimmed() == QStringLiteral("pdfline%1").arg(next) ||
                    line.trimmed().startsWith(QStringLiteral("pdfline%1 word").arg(next)))
                    ++next;
        }
        QCOMPARE(next, 131); // every line, in order
        QVERIFY(PrintTools::run(QStringLiteral("pdffonts"), {file}).contains("LiberationMono"));
        // The wrapped line stays inside the margins (0.5 in of 8.5 in).
        for (const PrintTools::Word &w : PrintTools::words(file))
            QVERIFY(w.xMin >= 35.5 && w.xMax <= 576.5);
    }

    void pdfBandsAndLineHeights()
    {
        REQUIRE_TOOL("pdftotext");
        open(QStringLiteral("big.txt"), "one\ntwo\nthree\n");
        const QString file = m_dir->path(QStringLiteral("big.pdf"));
        exportPdf(file, [](TfrmExportPDF *d) {
            d->spnFontSize->setValue(24);
            d->grpHeaderFooter->setItemIndex(1);
            d->chkFullPath->setChecked(false);
        });
        const QList<PrintTools::Word> w = PrintTools::words(file);
        const QList<PrintTools::Word> one = PrintTools::find(w, QStringLiteral("one"));
        const QList<PrintTools::Word> two = PrintTools::find(w, QStringLiteral("two"));
        QCOMPARE(one.size(), 1);
        // Rows stand 0.4 in apart at 24 points, which is 28.8 points or 1.2 times the font size.
        QVERIFY2(qAbs(two.first().yMin - one.first().yMin - 0.4 * 72) < 0.5,
                 qPrintable(QString::number(two.first().yMin - one.first().yMin)));
        // Footer: the name without its folder and the page number at the bottom, nothing above.
        const QList<PrintTools::Word> name = PrintTools::find(w, QStringLiteral("big.txt"));
        const QList<PrintTools::Word> page = PrintTools::find(w, QStringLiteral("Page"));
        QCOMPARE(name.size(), 1);
        // The page is 792 points high and y grows downwards, so the bottom of the name must lie
        // between 754 and 762, close to the 0.5 in margin at 756.
        QVERIFY(name.first().yMax > 11 * 72 - 36 - 2 && name.first().yMax < 11 * 72 - 30);
        QVERIFY(page.first().xMin > 400);
        // With no header the body starts right at the top margin of 36 points.
        QVERIFY(one.first().yMin >= 36 - 1 && one.first().yMin < 40);
    }

    void pdfWithNothingIncludedHasNoBands()
    {
        REQUIRE_TOOL("pdftotext");
        open(QStringLiteral("bare.txt"), "only\n");
        const QString file = m_dir->path(QStringLiteral("bare.pdf"));
        exportPdf(file, [](TfrmExportPDF *d) {
            d->grpHeaderFooter->setItemIndex(1);
            d->chkFileName->setChecked(false);
            d->chkPageNumber->setChecked(false);
        });
        const QStringList pages = PrintTools::pages(file);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].trimmed(), QStringLiteral("only"));
    }

    void pdfRefusesAnotherExtensionAndStaysOpen()
    {
        open(QStringLiteral("x.txt"), "x\n");
        // Starts as true so that the test fails if the dialog handler does not run.
        bool acceptedAfterRefusal = true;
        m_prompts->answerDialog([&](QDialog *d) {
            auto *dlg = qobject_cast<TfrmExportPDF *>(d);
            dlg->cmdExport->click(); // a wrong extension
            dlg->cmdExport->click(); // cancelled in the save dialog
            // Read before Cancel is clicked, since that click sets the result too.
            acceptedAfterRefusal = dlg->result() == QDialog::Accepted;
            dlg->cmdCancel->click();
            return dlg->result();
        });
        // The file answers are used up in order: the first click on Export gets x.ps, the second
        // gets the empty list, which stands for Cancel.
        m_prompts->answerFiles({m_dir->path(QStringLiteral("x.ps"))});
        m_prompts->answerFiles({});
        trigger(Cmd::actFileExportToPDF);
        QVERIFY(!acceptedAfterRefusal);
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The exported file must have an extension of PDF")});
        QVERIFY(!QFile::exists(m_dir->path(QStringLiteral("x.ps"))));
    }

    void pdfChoicesAreKept()
    {
        open(QStringLiteral("k.txt"), "k\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *dlg = qobject_cast<TfrmExportPDF *>(d);
            dlg->grpFont->setItemIndex(1);
            dlg->spnFontSize->setValue(14);
            dlg->chkFullPath->setChecked(false);
            dlg->txtPageNumText->setText(QStringLiteral("p."));
            // The dialog ends as rejected, yet a new dialog on the same workspace must show the
            // choices made here.
            return int(QDialog::Rejected);
        });
        trigger(Cmd::actFileExportToPDF);
        TfrmExportPDF again(m_w->workspace());
        QCOMPARE(again.grpFont->itemIndex(), 1);
        QCOMPARE(again.spnFontSize->value(), 14);
        QVERIFY(again.chkFileName->isChecked());
        QVERIFY(!again.chkFullPath->isChecked());
        QCOMPARE(again.txtPageNumText->text(), QStringLiteral("p."));
        // The coupling works both ways but not evenly: clearing the name clears the path, and
        // checking the path checks the name. Clearing just the path leaves the name checked, as
        // shown above.
        again.chkFileName->setChecked(false); // coupled as in Page Setup
        QVERIFY(!again.chkFullPath->isChecked());
        again.chkFullPath->setChecked(true);
        QVERIFY(again.chkFileName->isChecked());
    }
};

VELLUMO_GUI_TEST_MAIN(TestExports)
#include "tst_exports.moc"
