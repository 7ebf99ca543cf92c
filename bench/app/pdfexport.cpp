// pdfexport export|print FILE LINES OUT: times putting the first LINES lines of FILE on pages,
// the mean of three runs. "export" is Export to PDF (Courier 10, the name and page number in
// the header); "print" is the print layout (the printer font, header and rule, wrapped lines)
// drawn on a printer writing a PDF file. Prints the pages and the seconds. With OUT "-", one
// export goes to the standard output and nothing is printed, so that the whole process can be
// timed beside another program writing a PDF into a pipe.
#include "app/core/textcodec.h"
#include "print/core/exportrules.h"
#include "print/core/pagesetup.h"
#include "print/ui/exportpdf.h"
#include "print/ui/printpages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 5 || (std::strcmp(argv[1], "export") && std::strcmp(argv[1], "print"))) {
        std::fprintf(stderr, "usage: pdfexport export|print FILE LINES OUT\n");
        return 2;
    }
    const bool print = !std::strcmp(argv[1], "print");
    QFile f(QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const int wanted = std::atoi(argv[3]);
    QStringList lines;
    while (!f.atEnd() && lines.size() < wanted)
        lines.append(decodeText(f.readLine().chopped(1)));
    const QString out = QString::fromLocal8Bit(argv[4]);
    if (out == QStringLiteral("-") && !print) {
        ExportRules::PdfLayout l;
        l.font = ExportRules::PdfLayout::Font::Mono;
        QFile file;
        if (!file.open(stdout, QIODevice::WriteOnly) || !writePdf(lines, l, f.fileName(), 8, file))
            return 1;
        return 0;
    }
    constexpr int Runs = 3;
    double total = 0;
    int pages = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        if (print) {
            PrintContent content;
            content.lines.reserve(lines.size());
            for (const QString &l : lines)
                content.lines.append({QString(), l, {}});
            QFont font(QStringLiteral("Liberation Mono"));
            font.setPointSize(10);
            PrintPages layout(makePrintJob(PageSetup(), f.fileName(), false), font, Qt::black,
                              content);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out == QStringLiteral("-") ? QStringLiteral("/dev/stdout")
                                                                 : out);
            printer.setFullPage(true);
            layout.layout(&printer, printer.paperRect(QPrinter::DevicePixel).size());
            QPainter p(&printer);
            for (int i = 0; i < layout.pageCount(); ++i) {
                if (i > 0)
                    printer.newPage();
                layout.drawPage(p, i);
            }
            p.end();
            pages = layout.pageCount();
            if (out == QStringLiteral("-"))
                return 0;
        } else {
            ExportRules::PdfLayout l;
            l.font = ExportRules::PdfLayout::Font::Mono;
            QFile file(out);
            if (!file.open(QIODevice::WriteOnly) || !writePdf(lines, l, f.fileName(), 8, file))
                return 1;
        }
        total += t.nsecsElapsed() / 1e9;
    }
    if (!print) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {out});
        info.waitForFinished();
        for (const QByteArray &l : info.readAllStandardOutput().split('\n'))
            if (l.startsWith("Pages:"))
                pages = l.mid(6).trimmed().toInt();
    }
    std::printf("%d %.3f\n", pages, total / Runs);
    return 0;
}
