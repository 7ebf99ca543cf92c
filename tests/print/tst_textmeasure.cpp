/*
 * Checks that text painted as ready-made glyph runs gives the same PDF, byte for byte, as the same
 * text painted with QPainter::drawText. A helper renders a drawing callback into an in-memory PDF,
 * and the data-driven test calls it twice per row and font size, then compares the results. The
 * test also pins down which rows are accepted for glyph runs and which are refused. A second test
 * expects proportional fonts to be refused outright.
 */
#include "print/ui/textmeasure.h"
#include "testenv.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// A one-page PDF at the export's resolution with what draw paints in font; the creation date,
// the one part that changes from run to run, blanked.
QByteArray pdfOf(const QFont &font, const std::function<void(QPainter &, QPaintDevice &)> &draw)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter first and then the writer, so the PDF is complete
        // before the buffer is read.
        QPdfWriter pdf(&out);
        // Device units are 1/600 inch, so a 10 point font is 10 * 600 / 72, about 83 units high.
        pdf.setResolution(600);
        QPainter p(&pdf);
        p.setFont(font);
        p.setPen(Qt::black);
        draw(p, pdf);
    }
    QByteArray bytes = out.data();
    static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
    // Latin-1 maps each byte to one character and back, so compressed streams in the PDF pass
    // through the replacement unchanged.
    return QString::fromLatin1(bytes).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

QFont mono(int points)
{
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPointSize(points);
    return f;
}

} // namespace

class TestTextMeasure : public QObject
{
    Q_OBJECT
private slots:
    void plainRowsPaintWhatDrawTextPaints_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("plain");
        QString ascii;
        // 95 characters, 0x20 to 0x7e, which makes 95 * 95 * 2 = 18050 characters in pairs.
        for (char16_t c = 0x20; c < 0x7f; ++c)
            ascii += QChar(c);
        QString pairs; // every pair of printable ASCII characters side by side
        for (QChar a : ascii)
            for (QChar b : ascii)
                pairs += QString(a) + b;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("one character") << QStringLiteral("x") << true;
        QTest::newRow("indented code")
            << QStringLiteral("    if (a->b == c) { return d[1]; } // e") << true;
        QTest::newRow("only blanks") << QStringLiteral("        ") << true;
        QTest::newRow("printable ASCII") << ascii << true;
        QTest::newRow("ASCII pairs") << pairs << true;
        QTest::newRow("Latin-1 and accents")
            << QStringLiteral("caf\u00e9 na\u00efve \u00c6r\u00f8 \u00bd\u00b1\u00a7 \u00ff")
            << true;
        QTest::newRow("no-break space") << QStringLiteral("10\u00a0km") << true;
        QTest::newRow("Latin Extended")
            << QStringLiteral("\u0141\u00f3d\u017a \u0110\u0131\u0161") << true;
        QTest::newRow("ligature candidates") << QStringLiteral("fi fl ffi -> => != <= www") << true;
        QTest::newRow("huge row") << QString(5000, QLatin1Char('w')) << true;
        QTest::newRow("row of one piece") << QString(4096, QLatin1Char('m')) << true;
        QTest::newRow("a character more") << QString(4097, QLatin1Char('m')) << true;
        // From here on glyphRuns must refuse the row. The test then falls back to drawText, so for
        // these rows the verdict is the real check, not the PDF comparison.
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("control") << QStringLiteral("a\u0001b") << false;
        QTest::newRow("soft hyphen") << QStringLiteral("hy\u00adphen") << false;
        QTest::newRow("combining accent") << QStringLiteral("e\u0301t\u00e9") << false;
        QTest::newRow("CJK") << QStringLiteral("text \u4e2d\u6587") << false;
    }

    void plainRowsPaintWhatDrawTextPaints()
    {
        QFETCH(QString, row);
        QFETCH(bool, plain);
        for (int points : {6, 10, 24}) {
            const QFont font = mono(points);
            const QPointF at(300, 1000.5);
            const QByteArray drawn =
                pdfOf(font, [&](QPainter &p, QPaintDevice &) { p.drawText(at, row); });
            bool ran = false;
            const QByteArray run = pdfOf(font, [&](QPainter &p, QPaintDevice &device) {
                const PlainGlyphs glyphs(font, &device);
                // A failure here leaves only the lambda: ran stays false and the checks after
                // pdfOf still run.
                QVERIFY(glyphs.usable());
                QList<QGlyphRun> runs;
                ran = glyphs.glyphRuns(row, runs);
                if (!ran)
                    p.drawText(at, row);
                // Every run is drawn at the same point, so a later run must carry its own offset
                // along the row. After a refusal the list must be empty, or its glyphs would be
                // painted over drawText's.
                for (const QGlyphRun &r : runs)
                    p.drawGlyphRun(at, r);
            });
            QCOMPARE(ran, plain);
            QVERIFY2(run == drawn, qPrintable(QStringLiteral("%1 points").arg(points)));
        }
    }

    void proportionalFontsAreLeftToTheTextLayout()
    {
        // Kerning moves pairs of such a font, so a sum of advances would place them wrongly.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setResolution(600);
        for (const char *family : {"Liberation Sans", "Liberation Serif"}) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(10);
            const PlainGlyphs glyphs(font, &pdf);
            QVERIFY2(!glyphs.usable(), family);
            QList<QGlyphRun> runs;
            // Even plain ASCII, which the monospaced font accepts, must be refused once the font
            // is unusable.
            QVERIFY(!glyphs.glyphRuns(QStringLiteral("AV To"), runs));
        }
    }
};

VELLUMO_TEST_MAIN_IMPL(TestTextMeasure, QGuiApplication)
#include "tst_textmeasure.moc"
