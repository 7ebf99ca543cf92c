#include "printing.h"

#include "emaildialog.h"
#include "exportpdf.h"
#include "exportrtf.h"
#include "pagesetupdialog.h"

#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/editorconfig.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>

#include <memory>
#include <vector>

namespace {

int tabWidth()
{
    // A setting of zero or less falls back to 4 columns.
    const int n = SettingsStore::instance().SpacesInTab();
    return n > 0 ? n : 4;
}

// A piece of a decoded line, tabs expanded from the line's start so that columns line up
// as on screen: characters [from, to) of the line (to -1: its end).
QString cutExpanded(const QString &line, int from, int to, const QByteArray &styles,
                    QByteArray *cutStyles)
{
    // origin holds, for each expanded character, the index of the source character it came from,
    // in rising order, so two binary searches turn source columns into expanded ones. With a tab
    // width of 4, an a, a tab and a b expand to five characters with origins 0, 1, 1, 1, 2; the
    // piece [1, 2) is then positions 1 up to 4, three blanks.
    QList<int> origin;
    const QString expanded = PrintPlan::expandTabs(line, tabWidth(), &origin);
    const int end = to < 0 ? int(line.size()) : qMin(to, int(line.size()));
    const int start = qMin(qMax(from, 0), end);
    const auto a = std::lower_bound(origin.cbegin(), origin.cend(), start) - origin.cbegin();
    const auto b = std::lower_bound(origin.cbegin(), origin.cend(), end) - origin.cbegin();
    if (cutStyles) {
        cutStyles->clear();
        cutStyles->reserve(b - a);
        // Spaces made from a tab take the tab's style, and a character with no style byte gets
        // style 0.
        for (auto k = a; k < b; ++k)
            cutStyles->append(origin[k] < styles.size() ? styles[origin[k]] : char(0));
    }
    return expanded.mid(a, b - a);
}

QString documentName(Workspace &ws, const EditorView *view)
{
    if (Document *t = ws.documentOf(view))
        return t->fileName();
    return {};
}

} // namespace

PrintPlan::Source printSource(const EditorView *view, int ordinal, bool colored)
{
    PrintPlan::Source s;
    s.lineCount = view->lineCount();
    s.lastLineEmpty = view->line(s.lineCount - 1).isEmpty();
    s.hasSelection = view->hasSelection();
    s.blockSelection = view->isBlockSelection();
    if (s.hasSelection) {
        const SelectionRect r = view->selectionRect();
        s.firstLine = r.firstLine;
        s.firstColumn = r.firstColumn;
        s.lastLine = r.lastLine;
        s.lastColumn = r.lastColumn;
    }
    s.lineNumbers = SettingsStore::instance().ShowLineNumbers();
    s.colored = colored;
    s.ordinal = ordinal;
    return s;
}

PrintContent buildPrintContent(const EditorView *view, const PrintPlan::Plan &plan, bool colored)
{
    PrintContent content;
    content.colored = colored;
    if (plan.slices.isEmpty())
        return content;
    std::vector<PrintPlan::Span> spans = PrintPlan::lineSpans(view->characters());
    int firstLine = plan.slices.first().line, lastLine = firstLine;
    for (const PrintPlan::Slice &s : plan.slices) {
        firstLine = qMin(firstLine, s.line);
        lastLine = qMax(lastLine, s.line);
    }
    // The smallest line has to exist in the text. Slices beyond the last line read no bytes and
    // come out as empty lines, still with their number if they have one.
    lastLine = qMin(lastLine, int(spans.size()) - 1);
    // The bytes of the lines printed, with their styles when in colour; the view's own
    // characters otherwise (no copy of the whole document).
    const size_t base = spans[size_t(firstLine)].start;
    const size_t end = spans[size_t(lastLine)].start + spans[size_t(lastLine)].length;
    EditorView::StyledRange styled;
    std::string_view bytes, styles;
    if (colored) {
        // bytes and styles only point into styled, which therefore has to live until the last
        // slice is decoded.
        styled = view->styledRange(qint64(base), qint64(end));
        bytes = std::string_view(styled.text.constData(), size_t(styled.text.size()));
        styles = std::string_view(styled.styles.constData(), size_t(styled.styles.size()));
        for (auto it = styled.looks.cbegin(); it != styled.looks.cend(); ++it)
            content.styles.insert(it.key(), {it->fore, it->bold, it->italic, it->underline});
    } else {
        bytes = view->characters().substr(base, end - base);
    }
    content.lines.reserve(plan.slices.size());
    QByteArray lineStyles, cutStyles;
    for (const PrintPlan::Slice &s : plan.slices) {
        PrintLine out;
        if (s.line <= lastLine) {
            const PrintPlan::Span span = spans[size_t(s.line)];
            // bytes starts at the first printed line, so offsets are taken relative to base: with
            // base 400, a line starting at 431 is read from position 31.
            const std::string_view lineBytes = bytes.substr(span.start - base, span.length);
            const std::string_view lineStyleBytes =
                colored ? styles.substr(span.start - base, span.length) : std::string_view();
            // Decoding the whole line before cutting keeps the slice's columns and tab stops
            // counted from the line's start.
            const QString text = PrintPlan::decodeStyled(lineBytes, lineStyleBytes, lineStyles);
            out.text = cutExpanded(text, s.from, s.to, lineStyles, colored ? &cutStyles : nullptr);
            if (colored)
                out.styles = cutStyles;
        }
        if (s.number > 0)
            out.prefix = PrintPlan::numberPrefix(s.number, plan.numberWidth);
        content.lines.append(std::move(out));
    }
    return content;
}

Printing::Printing(Workspace &ws) : QObject(&ws), m_ws(ws), m_pageSetup(new TfrmPageSetup(ws)) {}

// The result holds its own copy of the text but no rows yet: pageCount is 0 until layout has run.
PrintPages Printing::makePages(EditorView *view, bool preview, int ordinal) const
{
    const PageSetup setup = m_pageSetup->pageSetup();
    // Colours come from the view's syntax scheme; a view without one prints plain.
    const bool colored = setup.printColor && view->syntaxLexer();
    const PrintJobSpec request = makePrintJob(setup, documentName(m_ws, view), preview);
    const PrintPlan::Plan plan = PrintPlan::makePlan(printSource(view, ordinal, colored));
    const AppFonts fonts = LoadFonts();
    return PrintPages(request, fonts.printer, fonts.printerColor,
                      buildPrintContent(view, plan, colored));
}

void Printing::configure(QPrinter &printer, const PrintJobSpec &request) const
{
    printer.setPageOrientation(request.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Our own layout places everything from the paper's edges.
    printer.setFullPage(true);
    printer.setDocName(request.title);
}

static QSizeF paperPixels(QPrinter &printer)
{
    return printer.paperRect(QPrinter::DevicePixel).size();
}

struct Printing::Run
{
    QPointer<Printing> owner;
    // Its repainting is held while its text is read and laid out, and given back when the
    // run goes.
    QPointer<EditorView> view;
    QPrinter printer{QPrinter::HighResolution};
    std::vector<std::unique_ptr<PrintPages>> pages;
    QList<Job> jobs;
    QString names;
    bool started = true; // the printer took the print job

    ~Run()
    {
        if (view)
            view->setUpdatesEnabled(true);
        if (owner)
            owner->m_running = false;
    }
};

void Printing::runStep(const QString &label, size_t inputSize,
                       std::function<void(WorkControl &)> compute, std::function<void()> apply,
                       std::function<void(bool)> ended)
{
    LongWork::Job job;
    job.label = label;
    job.requester = this;
    job.compute = std::move(compute);
    job.apply = [apply = std::move(apply)](WorkControl &) { apply(); };
    job.ended = std::move(ended);
    LongWork &work = LongWork::of(m_ws);
    if (inputSize < LongWork::threshold())
        work.runNow(job);
    else
        work.start(std::move(job));
}

void Printing::render(const std::shared_ptr<Run> &run)
{
    // Copies the printing system cannot make itself are drawn again.
    QPrinter &printer = run->printer;
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    struct Sheet
    {
        const PrintPages *pages;
        int index;
    };
    auto sheets = std::make_shared<QList<Sheet>>();
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (const Job &job : std::as_const(run->jobs))
            for (int pg = job.from; pg <= job.to; ++pg)
                for (int k = 0; k < (collate ? 1 : copies); ++k)
                    sheets->append({job.pages, pg - 1});
    qsizetype size = 0;
    for (const Job &job : std::as_const(run->jobs))
        size += job.pages->totalCharacters();
    m_ws.showStatus(QStringLiteral("Printing: ") + run->names);
    runStep(
        QStringLiteral("Printing"), size_t(size) * 2,
        // The compute step holds no share of the run: it would go with the worker's copy of
        // the step, off the window's thread.
        [r = run.get(), sheets](WorkControl &control) {
            QPainter painter;
            if (!painter.begin(&r->printer)) {
                r->started = false;
                return;
            }
            for (int k = 0; k < sheets->size(); ++k) {
                if (control.stopped()) {
                    r->printer.abort();
                    return;
                }
                if (k > 0)
                    r->printer.newPage();
                (*sheets)[k].pages->drawPage(painter, (*sheets)[k].index);
                control.setDone(qint64(k) + 1);
                control.setProgress(k + 1, sheets->size());
            }
            painter.end();
        },
        [] {},
        [this, run](bool) {
            m_ws.showStatus({});
            if (!run->started)
                ShowError(QStringLiteral("Unable to print ") + run->names);
        });
}

void Printing::layOut(const std::shared_ptr<Run> &run, size_t index, std::function<void()> next)
{
    if (index >= run->pages.size()) {
        next();
        return;
    }
    PrintPages *pages = run->pages[index].get();
    const QSizeF paper = paperPixels(run->printer);
    runStep(
        QStringLiteral("Formatting"), size_t(pages->totalCharacters()) * 2,
        [printer = &run->printer, pages, paper](WorkControl &control) {
            pages->layout(printer, paper, &control);
        },
        [this, run, index, next = std::move(next)] { layOut(run, index + 1, next); });
}

void Printing::PrintDocument(EditorView *view, bool preview)
{
    if (!view || m_running)
        return;
    const QString name = baseName(documentName(m_ws, view));
    if (preview) {
        PrintPages pages = makePages(view, preview, -1);
        // Repainting of the view is held while its text is read and laid out.
        view->setUpdatesEnabled(false);
        auto resume = qScopeGuard([view] { view->setUpdatesEnabled(true); });
        QPrinter printer(QPrinter::HighResolution);
        configure(printer, pages.request());
        QPrintPreviewDialog dlg(&printer, m_ws.window());
        dlg.setObjectName(QStringLiteral("dlgPrintPreview"));
        dlg.setWindowTitle(pages.request().title);
        // Most of the screen, so a page can be read without zooming first.
        if (const QScreen *screen = m_ws.window() ? m_ws.window()->screen() : nullptr)
            dlg.resize(screen->availableGeometry().size() * 8 / 10);
        if (auto *widget = dlg.findChild<QPrintPreviewWidget *>())
            widget->setZoomMode(QPrintPreviewWidget::FitInView);
        // The preview may change the paper or the orientation: lay out again for each request.
        connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter *p) {
            pages.layout(p, paperPixels(*p));
            int from = 1, to = pages.pageCount();
            if (p->printRange() == QPrinter::PageRange && p->fromPage() > 0) {
                from = qMax(1, p->fromPage());
                to = qMin(to, p->toPage());
            }
            QPainter painter(p);
            for (int pg = from; pg <= to; ++pg) {
                if (pg > from)
                    p->newPage();
                pages.drawPage(painter, pg - 1);
            }
        });
        m_ws.showStatus(QStringLiteral("Preview: ") + name);
        prompts().execDialog(&dlg);
        m_ws.showStatus({});
        return;
    }

    m_running = true;
    auto run = std::make_shared<Run>();
    run->owner = this;
    run->names = name;
    run->pages.push_back(std::make_unique<PrintPages>(makePages(view, preview, -1)));
    PrintPages &pages = *run->pages.front();
    view->setUpdatesEnabled(false);
    run->view = view;
    configure(run->printer, pages.request());
    layOut(run, 0, [this, run] {
        QPrinter &printer = run->printer;
        PrintPages &pages = *run->pages.front();
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, pages.pageCount());
        const QSizeF before = paperPixels(printer);
        if (!prompts().printDialog(&printer, false, true))
            return;
        auto print = [this, run] {
            PrintPages &pages = *run->pages.front();
            QPrinter &printer = run->printer;
            int from = 1, to = pages.pageCount();
            if (printer.printRange() == QPrinter::PageRange) {
                from = qBound(1, printer.fromPage(), pages.pageCount());
                to = qBound(from, printer.toPage(), pages.pageCount());
            }
            run->jobs = {{&pages, from, to}};
            render(run);
        };
        // The dialog may have changed the printer, the paper or the orientation.
        if (paperPixels(printer) != before)
            layOut(run, 0, print);
        else
            print();
    });
}

void Printing::printAllFiles()
{
    const QList<Document *> documents = m_ws.documents();
    if (documents.isEmpty() || m_running)
        return;
    m_running = true;
    auto run = std::make_shared<Run>();
    run->owner = this;
    configure(run->printer, makePrintJob(m_pageSetup->pageSetup(), {}, false));
    run->printer.setDocName(QStringLiteral("Vellumo"));
    if (!prompts().printDialog(&run->printer, false, false))
        return;
    // In the order the documents were made, whole, each from a page of its own.
    QStringList names;
    int ordinal = 0;
    for (Document *t : documents) {
        run->pages.push_back(std::make_unique<PrintPages>(makePages(t->view1(), false, ++ordinal)));
        names.append(baseName(t->fileName()));
    }
    run->names = names.join(QStringLiteral(", "));
    layOut(run, 0, [this, run] {
        for (const auto &pages : run->pages)
            run->jobs.append({pages.get(), 1, pages->pageCount()});
        render(run);
    });
}

void installPrinting(Workspace &ws)
{
    // The workspace owns this object through the QObject parent, so the handlers can keep the
    // plain pointer.
    auto *printing = new Printing(ws);
    CommandSet &c = ws.commands();
    c.bind(Cmd::actFilePageSetup, [printing] { printing->pageSetup()->run(); });
    // PrintDocument checks for a missing view itself, so the two handlers that call it pass
    // currentView on unchecked, unlike PDF export and e-mail below.
    c.bind(Cmd::actFilePrint,
           [printing, &ws] { printing->PrintDocument(ws.currentView(), false); });
    c.bind(Cmd::actFilePrintPreview,
           [printing, &ws] { printing->PrintDocument(ws.currentView(), true); });
    c.bind(Cmd::actFilePrintAllFiles, [printing] { printing->printAllFiles(); });
    c.bind(Cmd::actFileExportToRTF, [&ws] { ExportToRtf(ws); });
    c.bind(Cmd::actFileExportToPDF, [&ws] {
        if (!ws.currentView())
            return;
        TfrmExportPDF dlg(ws);
        dlg.run();
    });
    c.bind(Cmd::actFileEmail, [&ws] {
        if (!ws.currentView())
            return;
        TfrmEmail dlg(ws);
        dlg.run();
    });
}
