/*
 * Checks Page Setup, the page layout and the print commands at three depths. Layout tests draw a
 * PrintPages page straight into an image of 100 dots per inch and measure where the ink lies.
 * Content tests call buildPrintContent and compare the lines and number prefixes before anything
 * is drawn. The rest trigger the window's actions, have the scripted print dialog send the output
 * to a PDF file, and read that file with the PDF tools. Answers are queued before the trigger, and
 * init() fixes the font and turns line numbers off, which the expected page counts and positions
 * rest on.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "print/ui/pagesetupdialog.h"
#include "print/ui/printing.h"
#include "print/ui/printpages.h"
#include "print/ui/radiogroup.h"
#include "printtools.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// Counts from 1 and ends each line with a line break, the last one too: numberedLines(2) gives
// "line1\nline2\n", and 0 gives an empty text.
QByteArray numberedLines(int n, const char *word = "line")
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += word + QByteArray::number(i) + '\n';
    return out;
}

// The rows and columns of an image that hold ink (anything darker than light grey).
struct Ink
{
    // The value -1 means that no ink was found. All four are set together at the first inked
    // pixel, so testing top is enough for any(). Positions are those of the whole image, not of
    // the searched area.
    int top = -1, bottom = -1, left = -1, right = -1;
    bool any() const { return top >= 0; }
};

Ink inkIn(const QImage &img, QRect area)
{
    // Callers may pass an area that reaches past the edge of the page; it is cut to the image
    // here, because pixel() must not be asked for a point outside.
    area &= img.rect();
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(img.pixel(x, y)) > 160)
                continue;
            // Rows are visited from top to bottom, so the first inked row is the top and the
            // latest one seen is the bottom.
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            // The -1 needs its own case here, since qMin would keep it for good. For the right
            // edge qMax gets rid of it by itself.
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
        }
    return ink;
}

// A row of the image inked from x0 to x1 (a rule), searched between two rows; -1 if none.
int ruleRow(const QImage &img, int from, int to, int x0, int x1)
{
    // Nothing is cut to the image in this search, so the caller has to keep the rows and columns
    // inside it.
    for (int y = from; y <= to; ++y) {
        int inked = 0;
        for (int x = x0; x <= x1; ++x)
            inked += qGray(img.pixel(x, y)) < 160 ? 1 : 0;
        // Five percent of gaps are allowed. From 51 to 799 the limit is 748 * 95 / 100 = 710, so
        // more than 710 of the 749 pixels must be dark, which a row of text with its gaps does not
        // reach.
        if (inked > (x1 - x0) * 95 / 100)
            return y;
    }
    return -1;
}

// US Letter at 100 dots per inch: 850 by 1100 pixels, one pixel a hundredth of an inch.
QImage letterPage()
{
    QImage img(850, 1100, QImage::Format_RGB32);
    // An inch is 0.0254 m, so 3937 dots per metre are 100 per inch. Fonts given in points are
    // scaled by this value, so without it the text would not fit the pixel positions the tests
    // expect.
    img.setDotsPerMeterX(3937);
    img.setDotsPerMeterY(3937);
    img.fill(Qt::white);
    return img;
}

QFont bodyFont()
{
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPointSize(10);
    return f;
}

PrintContent plainLines(int n)
{
    PrintContent c;
    // The empty first field is the prefix, so these lines carry no line number.
    for (int i = 1; i <= n; ++i)
        c.lines.append({QString(), QStringLiteral("line %1 text").arg(i), {}});
    return c;
}

QImage render(PrintPages &pages, int index)
{
    QImage img = letterPage();
    // The pages are laid out for the same image they are drawn on, so that text is measured and
    // painted at one resolution. The layout stays in pages, and callers read pageCount() from it
    // afterwards.
    pages.layout(&img, img.size());
    QPainter p(&img);
    pages.drawPage(p, index);
    // The painter has to let go of the image before the image is returned.
    p.end();
    return img;
}

} // namespace

Q_DECLARE_METATYPE(PageSetup)

// Page Setup, the page layout and the print commands, through the window's actions.
class TestPrinting : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QString &name, const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(name, text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(Cmd id)
    {
        QAction *a = m_w->action(id);
        // A disabled action ignores trigger(), so it is enabled first, whatever state the window
        // gave it.
        a->setEnabled(true);
        a->trigger();
    }
    // The window keeps one Page Setup dialog as its child, so tests can read its values after it
    // was closed. After a new window is made, this finds the new one.
    TfrmPageSetup *pageSetup() const { return m_w->findChild<TfrmPageSetup *>(); }
    Printing *printing() { return m_w->workspace().findChild<Printing *>(); }
    // Runs Page Setup with script acting on the dialog.
    void withPageSetup(const std::function<void(TfrmPageSetup *)> &script)
    {
        // The script has to finish the dialog itself, by OK, Cancel or closing it; the result this
        // leaves behind is handed back as the answer.
        m_prompts->answerDialog([script](QDialog *d) {
            auto *dlg = qobject_cast<TfrmPageSetup *>(d);
            script(dlg);
            return dlg->result();
        });
        trigger(Cmd::actFilePageSetup);
    }
    // Prints the current document through Print into a PDF file.
    QString printToPdf(const QString &name, Cmd command = Cmd::actFilePrint)
    {
        const QString file = m_dir->path(name);
        // Stands in for the print dialog: it points the printer at a PDF file, so no real printer
        // is needed, and returns true for accepted.
        m_prompts->answerPrint([file](QPrinter *p) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(file);
            return true;
        });
        trigger(command);
        // The path is returned whether or not the file exists yet. When the work runs on the
        // worker, the caller has to wait before reading it.
        return file;
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installPrinting);
    }
    void init()
    {
        startWindow();
        SettingsStore &s = SettingsStore::instance();
        s.setPrintFontName(QStringLiteral("Liberation Mono"));
        s.setPrintFontSize(10);
        // Without numbers the text starts at the left margin; tests that need the numbers turn
        // them on themselves.
        s.setShowLineNumbers(false);
    }
    void cleanup() { stopWindow(); }

    void pageSetupIsMadeAtStart()
    {
        TfrmPageSetup *d = pageSetup();
        // Found without running the command, so the window has made the dialog on its own.
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Page Setup"));
        QCOMPARE(d->pageSetup(), PageSetup());
        // The dialog is not open here. isVisibleTo() tells whether the picture would show if the
        // dialog did, where isVisible() would be false for both.
        QVERIFY(d->shpPortrait->isVisibleTo(d));
        QVERIFY(!d->shpLandscape->isVisibleTo(d));
    }

    void unitsClampTheMargins()
    {
        withPageSetup([](TfrmPageSetup *d) {
            d->optCentimeters->click();
            // The margins start at 0.5, which is below the centimetre minimum of 0.8 and is raised
            // to it. A conversion would have given 1.27.
            QCOMPARE(d->spnLeft->value(), 0.8); // clamped, not converted
            QCOMPARE(d->spnBottom->value(), 0.8);
            QCOMPARE(d->spnTop->maximum(), 5.0);
            d->optInches->click();
            // Back in inches 0.8 lies between 0.3 and 2.0, so the value stays and does not return
            // to 0.5.
            QCOMPARE(d->spnLeft->value(), 0.8);
            d->optCentimeters->click();
            d->spnRight->setValue(4.0);
            d->optInches->click();
            // The 4.0 entered in centimetres is above the maximum for inches and is cut to 2.0.
            QCOMPARE(d->spnRight->value(), 2.0);
            QCOMPARE(d->spnRight->minimum(), 0.3);
            QCOMPARE(d->spnRight->singleStep(), 0.05);
            d->cmdOK->click();
        });
        QCOMPARE(pageSetup()->pageSetup().right, 2.0);
        QCOMPARE(pageSetup()->pageSetup().unit, PageSetup::Unit::Inches);
    }

    void fileNameAndFullPathAreCoupled()
    {
        withPageSetup([](TfrmPageSetup *d) {
            d->chkFileName->click(); // unchecking the name clears the path
            QVERIFY(!d->chkFileName->isChecked());
            QVERIFY(!d->chkFullPath->isChecked());
            // Both boxes are clear at this point, so this one click has to check the name as well.
            d->chkFullPath->click(); // the path alone checks both
            QVERIFY(d->chkFileName->isChecked());
            QVERIFY(d->chkFullPath->isChecked());
            d->cmdOK->click();
        });
    }

    void cancelRestoresAllButTheColourBox()
    {
        withPageSetup([](TfrmPageSetup *d) {
            d->spnLeft->setValue(1.5);
            d->optLandscape->click();
            QVERIFY(d->shpLandscape->isVisibleTo(d));
            QVERIFY(!d->shpPortrait->isVisibleTo(d));
            d->grpHeaderFooter->setItemIndex(1);
            d->txtPageNumText->setText(QStringLiteral("Seite"));
            d->chkPageNumber->click();
            d->chkPrintColor->click();
            d->cmdCancel->click();
        });
        PageSetup expected;
        // The colour box is the one change Cancel lets stand; the margin, orientation, header
        // choice, page text and number box go back to their defaults.
        expected.printColor = true;
        QCOMPARE(pageSetup()->pageSetup(), expected);
        QVERIFY(pageSetup()->shpPortrait->isVisibleTo(pageSetup()));
        // Esc is Cancel too; the close box keeps the values as OK does.
        withPageSetup([](TfrmPageSetup *d) {
            d->spnTop->setValue(1.0);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(pageSetup()->pageSetup().top, 0.5);
        withPageSetup([](TfrmPageSetup *d) {
            d->spnTop->setValue(1.0);
            // The dialog is shown first so that close() acts on a visible dialog, as the close box
            // does.
            d->show();
            d->close();
        });
        QCOMPARE(pageSetup()->pageSetup().top, 1.0);
    }

    void pageSetupIsKeptBetweenRuns()
    {
        // The margins lie within the centimetre range of 0.8 to 5.0, so that no clamping changes
        // them on the way, and 0.85 shows that the second decimal is kept.
        PageSetup s;
        s.unit = PageSetup::Unit::Centimeters;
        s.left = 4.0;
        s.right = 1.0;
        s.top = 2.5;
        s.bottom = 0.85;
        s.portrait = false;
        s.fileName = true;
        s.fullPath = false;
        s.pageNumber = false;
        s.pageNumText = QStringLiteral("p.");
        s.location = PageSetup::Location::Footer;
        s.printColor = true;
        withPageSetup([s](TfrmPageSetup *d) {
            d->setPageSetup(s);
            d->cmdOK->click();
        });
        // The same settings store, a new window.
        m_w.reset();
        // The old window is gone by now, so what the new dialog shows can't come from the old one
        // and must have been stored.
        m_w = std::make_unique<TfrmMain>(QStringList{}, TfrmMain::Start::Nothing);
        const PageSetup got = pageSetup()->pageSetup();
        // The fields are compared one by one first so that a failure tells which one was lost. The
        // comparison of the whole at the end also covers fileName.
        QCOMPARE(int(got.unit), int(s.unit));
        QCOMPARE(got.left, s.left);
        QCOMPARE(got.right, s.right);
        QCOMPARE(got.top, s.top);
        QCOMPARE(got.bottom, s.bottom);
        QCOMPARE(got.portrait, s.portrait);
        QCOMPARE(got.fullPath, s.fullPath);
        QCOMPARE(got.pageNumber, s.pageNumber);
        QCOMPARE(got.pageNumText, s.pageNumText);
        QCOMPARE(int(got.location), int(s.location));
        QCOMPARE(got.printColor, s.printColor);
        QCOMPARE(got, s);
        QVERIFY(pageSetup()->shpLandscape->isVisibleTo(pageSetup()));
    }

    void headerLayout()
    {
        PrintJobSpec request = makePrintJob(PageSetup(), QStringLiteral("/d/notes.txt"), false);
        PrintPages pages(request, bodyFont(), Qt::black, plainLines(5));
        const QImage img = render(pages, 0);
        // The header line starts at the Top value (0.5 in), its rule below it and above the
        // body, which starts at Top + 0.4 in.
        const int rule = ruleRow(img, 40, 95, 51, 799);
        const Ink header = inkIn(img, QRect(0, 0, 850, rule));
        // The line starts at row 50. The ink may begin a little lower, because the letters do not
        // fill the line up to its top.
        QVERIFY2(header.top >= 49 && header.top <= 53, qPrintable(QString::number(header.top)));
        QVERIFY2(header.left >= 50 && header.left <= 53, qPrintable(QString::number(header.left)));
        // The last 150 columns above the rule hold the end of the page number, which must reach
        // the right margin at 850 - 50 = 800.
        const Ink number = inkIn(img, QRect(700, 0, 150, rule));
        QVERIFY2(number.right >= 796 && number.right <= 800,
                 qPrintable(QString::number(number.right)));
        QVERIFY2(rule > header.bottom && rule < 90, qPrintable(QString::number(rule)));
        // Starts two rows below the rule so that the rule itself does not count as ink of the
        // body.
        const Ink body = inkIn(img, QRect(0, rule + 2, 850, 1100 - rule - 2));
        // Top plus 0.4 in is row 50 + 40 = 90, and again the first ink comes a few rows later.
        QVERIFY2(body.top >= 90 && body.top <= 96, qPrintable(QString::number(body.top)));
        QVERIFY2(body.left >= 50 && body.left <= 53, qPrintable(QString::number(body.left)));
        QCOMPARE(pages.pageCount(), 1);
    }

    void footerLayout()
    {
        // Footer, page number only, inches, Bottom 0.5: the number stands 0.5 in from the
        // bottom edge with a rule above it; the body ends 0.8 in from the bottom edge.
        PageSetup s;
        s.location = PageSetup::Location::Footer;
        s.fileName = s.fullPath = false;
        // With 400 lines the first page is full, so its last inked row shows where the body has to
        // stop.
        PrintPages pages(makePrintJob(s, QStringLiteral("/d/notes.txt"), false), bodyFont(),
                         Qt::black, plainLines(400));
        const QImage img = render(pages, 0);
        const int rule = ruleRow(img, 1000, 1099, 51, 799);
        const Ink number = inkIn(img, QRect(600, rule + 1, 250, 1099 - rule));
        // The bottom margin of 0.5 in puts the lower end of the number at 1100 - 50 = 1050; digits
        // end slightly above the lower end of their line.
        QVERIFY2(number.bottom >= 1043 && number.bottom <= 1050,
                 qPrintable(QString::number(number.bottom)));
        QVERIFY2(number.right >= 796 && number.right <= 800,
                 qPrintable(QString::number(number.right)));
        QVERIFY(!inkIn(img, QRect(0, rule + 1, 550, 1099 - rule)).any()); // no file name
        QVERIFY2(rule > 1020 && rule < number.top, qPrintable(QString::number(rule)));
        const Ink body = inkIn(img, QRect(0, 0, 850, rule - 1));
        // The limit is 1100 - 80 = 1020. The lower bound of 990 makes sure the page is filled
        // nearly down to it, so a body that stops far too early fails as well.
        QVERIFY2(body.bottom <= 1020 && body.bottom > 990,
                 qPrintable(QString::number(body.bottom)));
        // The header space is gone when the line moves to the footer, so the body starts at row 50
        // and not at 90.
        QVERIFY2(body.top >= 50 && body.top <= 56, qPrintable(QString::number(body.top)));
        QVERIFY(pages.pageCount() > 4);
    }

    void noHeaderLineWhenNothingIsIncluded()
    {
        PageSetup s;
        s.fileName = s.fullPath = s.pageNumber = false;
        PrintPages pages(makePrintJob(s, QStringLiteral("/d/notes.txt"), false), bodyFont(),
                         Qt::black, plainLines(3));
        const QImage img = render(pages, 0);
        const Ink all = inkIn(img, img.rect());
        // With nothing to show, the 40 rows for the header are given back to the body, which
        // starts at the top margin.
        QVERIFY2(all.top >= 50 && all.top <= 56, qPrintable(QString::number(all.top)));
        QCOMPARE(ruleRow(img, 0, 1099, 51, 799), -1);
    }

    void longLinesWrapAtWordsWithinTheMargins_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("Latin: summed character widths") << QStringLiteral("word");
        QTest::newRow("accents") << QStringLiteral("w\u00f6rd");
        QTest::newRow("Cyrillic: measured whole")
            << QStringLiteral("\u0441\u043b\u043e\u0432\u043e");
        // The letter o and the mark U+0308 are two characters that share one place, so adding up
        // character widths could give a wrong row length.
        QTest::newRow("combining marks") << QStringLiteral("wo\u0308rd");
    }
    void longLinesWrapAtWordsWithinTheMargins()
    {
        QFETCH(QString, word);
        PrintContent c;
        QString text;
        // Numbers are padded to two digits, word00 to word59, so that all words are equally long
        // and the text is far wider than the page.
        for (int i = 0; i < 60; ++i)
            text += word + QStringLiteral("%1 ").arg(i, 2, 10, QLatin1Char('0'));
        c.lines.append({QStringLiteral("1  "), text.trimmed(), {}});
        PageSetup s;
        // Margins of 1.0 in leave columns 100 to 750 for the text, including the number prefix in
        // front of it.
        s.left = s.right = 1.0;
        PrintPages pages(makePrintJob(s, QStringLiteral("x"), false), bodyFont(), Qt::black, c);
        const QImage img = render(pages, 0);
        // Row 95 is below the header line and its rule, which would otherwise count as body. The
        // area reaches past the lower edge and is cut in inkIn().
        const Ink body = inkIn(img, QRect(0, 95, 850, 1000));
        QVERIFY2(body.left >= 100 && body.right <= 750,
                 qPrintable(QStringLiteral("%1..%2").arg(body.left).arg(body.right)));
        // One row of 10-point text is far less than 60 pixels high at this resolution, so this
        // much height proves that the line was wrapped.
        QVERIFY(body.bottom - body.top > 60); // several rows
    }

    void printedPdfHasHeaderPagesAndNumbers()
    {
        REQUIRE_TOOL("pdftotext");
        // Big enough to take three pages.
        EditorView *v = open(QStringLiteral("three.txt"), numberedLines(150, "row"));
        QVERIFY(v);
        const QString pdf = printToPdf(QStringLiteral("three.pdf"));
        QCOMPARE(m_prompts->asked().last().kind, ScriptedPrompts::Question::Kind::Print);
        QVERIFY(m_prompts->asked().last().offerPageRange);
        const QStringList pages = PrintTools::pages(pdf);
        QCOMPARE(pages.size(), 3);
        QString all;
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].contains(m_dir->path(QStringLiteral("three.txt"))));
            QVERIFY(pages[i].contains(QStringLiteral("Page %1").arg(i + 1)));
            all += pages[i];
        }
        // The line break in the search text keeps "row1" from being found inside "row10" or
        // "row100".
        for (int i = 1; i <= 150; ++i)
            QVERIFY2(all.contains(QStringLiteral("row%1\n").arg(i)),
                     qPrintable(QString::number(i)));
        QVERIFY(!all.contains(QStringLiteral("row151")));
    }

    void pageRangeAndCancel()
    {
        REQUIRE_TOOL("pdftotext");
        open(QStringLiteral("range.txt"), numberedLines(150, "row"));
        const QString file = m_dir->path(QStringLiteral("range.pdf"));
        int presetFrom = 0, presetTo = 0;
        m_prompts->answerPrint([&](QPrinter *p) {
            // Read before setFromTo() below overwrites them. Both start as 0, so the checks after
            // the trigger also fail if this handler did not run.
            presetFrom = p->fromPage();
            presetTo = p->toPage();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(file);
            p->setPrintRange(QPrinter::PageRange);
            p->setFromTo(2, 2);
            return true;
        });
        trigger(Cmd::actFilePrint);
        QCOMPARE(presetFrom, 1); // preset to every page
        QCOMPARE(presetTo, 3);
        const QStringList pages = PrintTools::pages(file);
        QCOMPARE(pages.size(), 1);
        // The single page in the file keeps the number it has in the document and is not counted
        // anew from 1.
        QVERIFY(pages[0].contains(QStringLiteral("Page 2")));
        // A cancelled dialog prints nothing.
        QFile::remove(file);
        m_prompts->answerPrint(false);
        trigger(Cmd::actFilePrint);
        QVERIFY(!QFile::exists(file));
    }

    void printingOnTheWorkerGoesOnOnceEachStepEnded()
    {
        REQUIRE_TOOL("pdftotext");
        LongWork::setThreshold(0);
        // The guard puts the threshold back on each way out, also when a check fails and returns
        // early. It has to stay 0 until the end, as the second run needs the worker too.
        auto restore = qScopeGuard([] { LongWork::setThreshold(8 * 1024 * 1024); });
        open(QStringLiteral("worker.txt"), numberedLines(150, "row"));
        EditorView *view = m_w->tabs()->CurrentView();
        const QString file = printToPdf(QStringLiteral("worker.pdf"));
        // printToPdf() comes back while the steps are still running, so the file can't be read
        // before this wait ends.
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        const QStringList pages = PrintTools::pages(file);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[2].contains(QStringLiteral("row150")));
        QVERIFY(view->updatesEnabled());

        // Stopped while the pages are laid out: no print dialog, nothing printed.
        QFile::remove(file);
        // The number of questions so far; an equal number after the stopped run shows that the
        // print dialog did not appear. The answer queued by printToPdf() stays unused.
        const qsizetype asked = m_prompts->asked().size();
        printToPdf(QStringLiteral("worker.pdf"));
        // Called straight after the trigger, before events are handled again, so it hits the
        // layout step, which comes before the print dialog.
        LongWork::of(m_w->workspace()).stopNewest();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(m_prompts->asked().size(), asked);
        QVERIFY(!QFile::exists(file));
        // The view must take updates again after a stop just as after a finished run; otherwise it
        // would stay frozen on the screen.
        QVERIFY(view->updatesEnabled());
    }

    void lineNumbersAreRightAlignedInTheirColumns()
    {
        REQUIRE_TOOL("pdftotext");
        SettingsStore::instance().setShowLineNumbers(true);
        open(QStringLiteral("hundred.txt"), numberedLines(100, "text"));
        const QList<PrintTools::Word> words =
            PrintTools::words(printToPdf(QStringLiteral("n.pdf")));
        const QList<PrintTools::Word> one = PrintTools::find(words, QStringLiteral("1"));
        const QList<PrintTools::Word> hundred = PrintTools::find(words, QStringLiteral("100"));
        const QList<PrintTools::Word> t1 = PrintTools::find(words, QStringLiteral("text1"));
        const QList<PrintTools::Word> t100 = PrintTools::find(words, QStringLiteral("text100"));
        QVERIFY(!one.isEmpty() && !hundred.isEmpty() && !t1.isEmpty() && !t100.isEmpty());
        // The numbers are padded on the left, so the 1 of the first line ends in the same column
        // as the last digit of 100.
        QVERIFY(qAbs(one.first().xMax - hundred.first().xMax) < 0.5); // right-aligned
        QVERIFY(qAbs(t1.first().xMin - t100.first().xMin) < 0.5);     // the text lines up
        // Three digits and two spaces before the text: five characters of the font.
        const double charWidth = (hundred.first().xMax - hundred.first().xMin) / 3;
        // The line with 100 has no padding, so its number starts the row: 3 digits and 2 spaces
        // put the text 5 character widths further on.
        QVERIFY(qAbs(t1.first().xMin - hundred.first().xMin - 5 * charWidth) < 0.5);
        QVERIFY(qAbs(hundred.first().xMin - 36) < 1); // at the left margin, 0.5 in
    }

    void numberWidths_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("firstPrefix");
        QTest::addColumn<QString>("lastPrefix");
        // The width is the number of digits in the last line number, followed by two spaces: 9
        // lines need one column, 10 need two, and then the 1 gets a space in front.
        QTest::newRow("9 lines: one column") << 9 << QStringLiteral("1  ") << QStringLiteral("9  ");
        QTest::newRow("10 lines: two") << 10 << QStringLiteral(" 1  ") << QStringLiteral("10  ");
        QTest::newRow("100 lines: three")
            << 100 << QStringLiteral("  1  ") << QStringLiteral("100  ");
    }
    void numberWidths()
    {
        QFETCH(int, lines);
        QFETCH(QString, firstPrefix);
        QFETCH(QString, lastPrefix);
        SettingsStore::instance().setShowLineNumbers(true);
        EditorView *v = open(QStringLiteral("n.txt"), numberedLines(lines));
        // The same chain serves all content tests: printSource() picks the text of the view,
        // makePlan() plans it and buildPrintContent() makes the lines. With -1 a selection is used
        // if there is one.
        const PrintContent c =
            buildPrintContent(v, PrintPlan::makePlan(printSource(v, -1, false)), false);
        QCOMPARE(c.lines.size(), lines); // the final line break adds no line
        QCOMPARE(c.lines.first().prefix, firstPrefix);
        QCOMPARE(c.lines.last().prefix, lastPrefix);
    }

    void selectionPrintsItsLines()
    {
        SettingsStore::instance().setShowLineNumbers(true);
        EditorView *v = open(QStringLiteral("sel.txt"), numberedLines(12));
        // The arguments are column before line, both counted from 0: column 3 of line index 4 up
        // to column 0 of line index 7.
        v->selectRange(3, 4, 0, 7, false); // from the middle of line 5 to the start of line 8
        PrintContent c =
            buildPrintContent(v, PrintPlan::makePlan(printSource(v, -1, false)), false);
        QCOMPARE(c.lines.size(), 3);
        // With line numbers on, the line is printed whole although the selection starts at its
        // fourth letter. The prefix has one digit column, because the last printed number is 7,
        // not the 12 of the document.
        QCOMPARE(c.lines[0].prefix + c.lines[0].text, QStringLiteral("5  line5"));
        QCOMPARE(c.lines[2].prefix + c.lines[2].text, QStringLiteral("7  line7"));
        SettingsStore::instance().setShowLineNumbers(false);
        c = buildPrintContent(v, PrintPlan::makePlan(printSource(v, -1, false)), false);
        QCOMPARE(c.lines.size(), 3);
        QCOMPARE(c.lines[0].text, QStringLiteral("e5")); // the selected part only
        // Print All Files takes the whole document.
        c = buildPrintContent(v, PrintPlan::makePlan(printSource(v, 1, false)), false);
        QCOMPARE(c.lines.size(), 12);
    }

    void tabsAreExpanded()
    {
        SettingsStore::instance().setSpacesInTab(4);
        EditorView *v = open(QStringLiteral("tabs.txt"), "a\tb\n\tc\n");
        const PrintContent c =
            buildPrintContent(v, PrintPlan::makePlan(printSource(v, -1, false)), false);
        // A tab goes to the next stop and is not a fixed four spaces: after the a in column 0 it
        // adds three to reach column 4, while at the start of a line it adds four.
        QCOMPARE(c.lines[0].text, QStringLiteral("a   b"));
        QCOMPARE(c.lines[1].text, QStringLiteral("    c"));
    }

    void previewShowsThePages()
    {
        REQUIRE_TOOL("pdftotext");
        open(QStringLiteral("preview.txt"), numberedLines(150, "row"));
        int previewPages = 0;
        QString title;
        m_prompts->answerDialog([&](QDialog *d) {
            auto *dlg = qobject_cast<QPrintPreviewDialog *>(d);
            // Any other dialog leaves the title empty and the count at 0, so the checks below fail
            // instead of the handler using a null pointer.
            if (!dlg)
                return 0;
            title = dlg->windowTitle();
            auto *widget = dlg->findChild<QPrintPreviewWidget *>();
            // The dialog is not run by a user here, so the pages are drawn on demand before they
            // are counted.
            widget->updatePreview();
            previewPages = widget->pageCount();
            return 0;
        });
        trigger(Cmd::actFilePrintPreview);
        QCOMPARE(title,
                 QStringLiteral("Print Preview - ") + m_dir->path(QStringLiteral("preview.txt")));
        // The same document is printed as well, so that preview and print can't drift apart; the
        // next line fixes the number for both.
        QCOMPARE(previewPages, PrintTools::pages(printToPdf(QStringLiteral("p.pdf"))).size());
        QCOMPARE(previewPages, 3);
    }

    void printAllFilesInCreationOrder()
    {
        REQUIRE_TOOL("pdftotext");
        open(QStringLiteral("first.txt"), "alpha\n");
        open(QStringLiteral("second.txt"), "beta\n");
        open(QStringLiteral("third.txt"), numberedLines(80, "gamma"));
        // The second of the three documents is made current and closed, which leaves a gap in the
        // order that Print All has to skip.
        m_w->tabs()->activate(m_w->tabs()->tabs().at(1));
        QVERIFY(m_w->tabs()->CloseDocument(false, false));
        // Selects the first three letters. Were the selection used, the third document would take
        // one page and gamma80 would be missing.
        m_w->tabs()->CurrentView()->selectRange(0, 0, 3, 0, false); // ignored by Print All
        const QString pdf = printToPdf(QStringLiteral("all.pdf"), Cmd::actFilePrintAllFiles);
        // A page range has no clear meaning over several documents that each count from 1, so it
        // must not be offered.
        QVERIFY(!m_prompts->asked().last().offerPageRange);
        const QStringList pages = PrintTools::pages(pdf);
        QCOMPARE(pages.size(), 3); // one page for the first, two for the third
        QVERIFY(pages[0].contains(QStringLiteral("first.txt")));
        QVERIFY(pages[0].contains(QStringLiteral("alpha")));
        QVERIFY(pages[0].contains(QStringLiteral("Page 1")));
        QVERIFY(pages[1].contains(QStringLiteral("third.txt")));
        // Page numbers start again with each document: the second sheet of the file is page 1 of
        // third.txt, the third sheet is its page 2.
        QVERIFY(pages[1].contains(QStringLiteral("Page 1")));
        QVERIFY(pages[2].contains(QStringLiteral("Page 2")));
        QVERIFY(pages[2].contains(QStringLiteral("gamma80")));
        for (const QString &p : pages)
            QVERIFY(!p.contains(QStringLiteral("beta")));
    }

    void colouredPrintDrawsTheStylesAndKeepsTheText()
    {
        REQUIRE_TOOL("pdftotext");
        REQUIRE_TOOL("pdftoppm");
        // Text that would have been taken for rich text, or for the font's name, prints as it is.
        EditorView *v = open(QStringLiteral("code.cpp"),
                             "int main() { return 0; }\n// \\fs20 Liberation Mono Courier New\n");
        // The colours come from the lexer's styles, so without one the count of coloured pixels
        // below would prove nothing.
        QVERIFY(v->syntaxLexer());
        withPageSetup([](TfrmPageSetup *d) {
            d->chkPrintColor->setChecked(true);
            d->cmdOK->click();
        });
        const QString pdf = printToPdf(QStringLiteral("code.pdf"));
        const QString text = PrintTools::pages(pdf).join(QString());
        QVERIFY(text.contains(QStringLiteral("int main() { return 0; }")));
        QVERIFY(text.contains(QStringLiteral("// \\fs20 Liberation Mono Courier New")));
        // Draws the PDF at 50 dots per inch, which is enough to count pixels. The tool adds the
        // page number to the given name, hence code-1.png.
        PrintTools::run(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf,
                         m_dir->path(QStringLiteral("code"))});
        QImage img(m_dir->path(QStringLiteral("code-1.png")));
        QVERIFY(!img.isNull());
        int coloured = 0;
        // The upper quarter is 2.75 in high and holds both lines of text, so the rest of the page
        // need not be searched.
        for (int y = 0; y < img.height() / 4; ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Grey and black have three equal channels, also at the smoothed edges of letters,
                // so a difference above 60 means real colour. The comparison adds 1 or 0 to the
                // count.
                coloured += qMax(qAbs(c.red() - c.green()), qAbs(c.green() - c.blue())) > 60;
            }
        QVERIFY2(coloured > 10, qPrintable(QString::number(coloured)));
        // Without the colour box the same page is black and white.
        withPageSetup([](TfrmPageSetup *d) {
            d->chkPrintColor->setChecked(false);
            d->cmdOK->click();
        });
        const QString plain = printToPdf(QStringLiteral("plain.pdf"));
        PrintTools::run(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), plain,
                         m_dir->path(QStringLiteral("plain"))});
        QImage bw(m_dir->path(QStringLiteral("plain-1.png")));
        int colouredPlain = 0;
        for (int y = 0; y < bw.height() / 4; ++y)
            for (int x = 0; x < bw.width(); ++x) {
                const QColor c = bw.pixelColor(x, y);
                colouredPlain += qMax(qAbs(c.red() - c.green()), qAbs(c.green() - c.blue())) > 60;
            }
        // No tolerance is needed here: black text on white gives pure greys, so a single coloured
        // pixel is a failure.
        QCOMPARE(colouredPlain, 0);
    }

    void commandsAreBound()
    {
        // Commands are looked up by the object name of their action, so renaming an action without
        // its binding makes this test fail.
        for (Cmd id : {Cmd::actFilePrint, Cmd::actFilePrintPreview, Cmd::actFilePrintAllFiles,
                       Cmd::actFilePageSetup, Cmd::actFileExportToRTF, Cmd::actFileExportToPDF,
                       Cmd::actFileEmail})
            QVERIFY(m_w->commands().isBound(m_w->action(id)->objectName()));
    }
};

VELLUMO_GUI_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
