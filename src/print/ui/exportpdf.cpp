#include "exportpdf.h"

#include "exportrtf.h"
#include "radiogroup.h"
#include "textmeasure.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "print/core/pagesetup.h"
#include "print/core/printplan.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

using ExportRules::PdfLayout;

namespace {

// Pairs a control's object name with the property to keep. The names are those the constructor
// gives its widgets, so a rename has to be made in both places.
const QList<FormSettings::Binding> &savedControls()
{
    static const QList<FormSettings::Binding> bindings = {
        {QStringLiteral("grpFont"), QStringLiteral("itemIndex")},
        {QStringLiteral("spnFontSize"), QStringLiteral("value")},
        {QStringLiteral("chkFileName"), QStringLiteral("checked")},
        {QStringLiteral("chkFullPath"), QStringLiteral("checked")},
        {QStringLiteral("chkPageNumber"), QStringLiteral("checked")},
        {QStringLiteral("txtPageNumText"), QStringLiteral("text")},
        {QStringLiteral("grpHeaderFooter"), QStringLiteral("itemIndex")},
    };
    return bindings;
}

// The header and footer bands are a little taller than their line.
constexpr double BandLines = 1.6;

} // namespace

bool writePdf(const QStringList &lines, const PdfLayout &layout, const QString &title, int tabWidth,
              QIODevice &device, WorkControl *control)
{
    QPdfWriter pdf(&device);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(
        QMarginsF(PdfLayout::Margin, PdfLayout::Margin, PdfLayout::Margin, PdfLayout::Margin),
        QPageLayout::Inch);
    pdf.setResolution(600);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Vellumo"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const double dpi = pdf.resolution();
    QFont body(ExportRules::pdfFontFamily(layout.font));
    body.setPointSize(layout.fontSize);
    QFont bold = body;
    bold.setBold(true);
    const QFontMetricsF fm(body, &pdf);
    CharAdvances advances(body, &pdf);
    const PlainGlyphs plain(body, &pdf);
    QList<QGlyphRun> runs;
    std::vector<double> sums;
    const QFontMetricsF hm(bold, &pdf);
    const QRectF area(QPointF(0, 0), pdf.pageLayout().paintRectPixels(int(dpi)).size());
    const double rowHeight = layout.lineFieldHeight() * dpi;
    const double bandExtra = (layout.bandHeight() - layout.lineFieldHeight()) * dpi;
    const double headerHeight = layout.headerShown() ? hm.height() * BandLines : 0;
    const double footerHeight = layout.footerShown() ? hm.height() * BandLines : 0;
    const double bodyTop = area.top() + headerHeight;
    const double bodyBottom = area.bottom() - footerHeight;

    int page = 1;
    auto band = [&](double top) {
        p.setFont(bold);
        p.setPen(Qt::black);
        const double baseline = top + hm.ascent();
        QString number;
        if (layout.pageNumber)
            number = PageRules::pageNumberLabel(layout.pageNumText, page);
        const double numberWidth = hm.horizontalAdvance(number);
        if (layout.fileName) {
            const double room = area.width() - numberWidth - hm.averageCharWidth() * 2;
            p.drawText(QPointF(area.left(), baseline),
                       hm.elidedText(title, Qt::ElideMiddle, qMax(0.0, room)));
        }
        if (layout.pageNumber)
            p.drawText(QPointF(area.right() - numberWidth, baseline), number);
    };
    auto bands = [&] {
        if (layout.headerShown())
            band(area.top());
        if (layout.footerShown())
            band(area.bottom() - hm.height());
    };
    bands();
    double y = bodyTop;
    p.setFont(body);
    for (int i = 0; i < lines.size(); ++i) {
        if (control && (i & 1023) == 0) {
            if (control->stopped()) {
                p.end();
                return false;
            }
            control->setDone(qint64(i));
        }
        const QString text = PrintPlan::expandTabs(lines[i], tabWidth);
        QList<int> breaks;
        const bool summed = advances.prefixSums(text, sums);
        auto measure = [&](int from, int to) {
            if (summed)
                return sums[size_t(to)] - sums[size_t(from)];
            return fm.horizontalAdvance(QStringView(text).mid(from, to - from).toString());
        };
        if (!text.isEmpty() && measure(0, int(text.size())) > area.width())
            breaks = PrintPlan::wrapPoints(text, area.width(), measure);
        breaks.append(int(text.size()));
        int from = 0;
        for (int b : breaks) {
            if (y + rowHeight > bodyBottom + 0.5 && y > bodyTop) {
                pdf.newPage();
                ++page;
                bands();
                y = bodyTop;
            }
            p.setFont(body);
            p.setPen(Qt::black);
            const QPointF origin(area.left(), y + fm.ascent());
            const QStringView row = QStringView(text).mid(from, b - from);
            if (plain.glyphRuns(row, runs)) {
                for (const QGlyphRun &run : runs)
                    p.drawGlyphRun(origin, run);
            } else {
                p.drawText(origin, row.toString());
            }
            y += rowHeight;
            from = b;
        }
        y += bandExtra;
    }
    return p.end();
}

// Widgets get their defaults first, then the signal links, and stored values last, so the links
// between the check boxes already act while the settings are restored.
TfrmExportPDF::TfrmExportPDF(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmExportPDF"));
    setWindowTitle(QStringLiteral("Export to PDF"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The order of the items matters: layoutChosen() casts the index straight to PdfLayout::Font.
    grpFont = new PrintRadioGroup(
        QStringLiteral(" Font "),
        {QStringLiteral("Arial"), QStringLiteral("Times Roman"), QStringLiteral("Courier")}, 1,
        this);
    grpFont->setObjectName(QStringLiteral("grpFont"));
    top->addWidget(grpFont);
    auto *sizeBox = new QVBoxLayout;
    spnFontSize = named(new QSpinBox(this), "spnFontSize");
    spnFontSize->setRange(6, 24);
    spnFontSize->setValue(10);
    auto *sizeLabel = new QLabel(QStringLiteral("Font Size"), this);
    sizeLabel->setBuddy(spnFontSize);
    sizeBox->addWidget(sizeLabel);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(spnFontSize);
    sizeRow->addStretch();
    sizeBox->addLayout(sizeRow);
    sizeBox->addStretch();
    top->addLayout(sizeBox);
    layout->addLayout(top);

    auto *include =
        named(new QGroupBox(QStringLiteral(" Include On Each Page "), this), "grpInclude");
    auto *grid = new QGridLayout(include);
    chkFileName = named(new QCheckBox(QStringLiteral("File Name"), include), "chkFileName");
    chkFullPath = named(new QCheckBox(QStringLiteral("With Full Path"), include), "chkFullPath");
    chkPageNumber = named(new QCheckBox(QStringLiteral("Page Number"), include), "chkPageNumber");
    txtPageNumText = named(new QLineEdit(QStringLiteral("Page"), include), "txtPageNumText");
    for (QCheckBox *c : {chkFileName, chkFullPath, chkPageNumber})
        c->setChecked(true);
    grid->addWidget(chkFileName, 0, 0, 1, 2);
    auto *indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(chkFullPath);
    grid->addLayout(indented, 1, 0, 1, 2);
    grid->addWidget(chkPageNumber, 2, 0, 1, 2);
    auto *label = new QLabel(QStringLiteral("Page Number Text"), include);
    label->setBuddy(txtPageNumText);
    grid->addWidget(label, 3, 0);
    grid->addWidget(txtPageNumText, 3, 1);
    grpHeaderFooter =
        new PrintRadioGroup(QStringLiteral(" Location "),
                            {QStringLiteral("Header"), QStringLiteral("Footer")}, 2, include);
    grpHeaderFooter->setObjectName(QStringLiteral("grpHeaderFooter"));
    grid->addWidget(grpHeaderFooter, 0, 2, 4, 1);
    layout->addWidget(include);

    cmdExport = named(new QPushButton(QStringLiteral("&Export"), this), "cmdExport");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdHelp = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    cmdExport->setDefault(true);
    auto *buttons = buttonRow({cmdExport, cmdCancel, cmdHelp});
    layout->addLayout(buttons);

    connect(cmdExport, &QPushButton::clicked, this, &TfrmExportPDF::cmdExportClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(1020); });
    // A full path includes the file name, so checking the path checks the name, and unchecking the
    // name clears the path. Each handler acts in one direction only, so they cannot set each other
    // off endlessly.
    connect(chkFullPath, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkFileName->setChecked(true);
    });
    connect(chkFileName, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            chkFullPath->setChecked(false);
    });

    adjustSize();
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    FormSettings::restoreControls(this, savedControls(), s);
}

// Runs however the dialog was closed, so choices made before Cancel are kept too. The child
// widgets still exist here; QWidget's destructor deletes them later.
TfrmExportPDF::~TfrmExportPDF()
{
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
}

PdfLayout TfrmExportPDF::layoutChosen() const
{
    PdfLayout l;
    // Keeps the cast inside the three fonts; an index of -1, for no selection, becomes 0.
    l.font = PdfLayout::Font(qBound(0, grpFont->itemIndex(), 2));
    l.fontSize = spnFontSize->value();
    // Exactly one of header and footer is set, and an index other than 1 means the header.
    l.header = grpHeaderFooter->itemIndex() != 1;
    l.footer = grpHeaderFooter->itemIndex() == 1;
    l.fileName = chkFileName->isChecked();
    l.fullPath = chkFullPath->isChecked();
    l.pageNumber = chkPageNumber->isChecked();
    l.pageNumText = txtPageNumText->text();
    return l;
}

void TfrmExportPDF::run()
{
    // Cleared first, so that a cancelled run does not offer a file from an earlier one.
    m_exported.clear();
    prompts().execDialog(this);
    if (!m_exported.isEmpty())
        offerToOpen(m_exported, QStringLiteral("Do you want to open it?"));
}

void TfrmExportPDF::cmdExportClick()
{
    EditorView *view = m_ws.currentView();
    Document *doc = m_ws.documentOf(view);
    if (!view || !doc)
        return;
    const QString name =
        askExportName(m_ws, doc, QStringLiteral("Export to PDF"), QStringLiteral(".pdf"),
                      {QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All files (*)")});
    if (name.isEmpty())
        return; // the dialog stays open
    if (!ExportRules::hasExtension(name, QStringLiteral(".pdf"))) {
        ShowError(QStringLiteral("The exported file must have an extension of PDF"));
        return;
    }
    const PdfLayout layout = layoutChosen();
    const QString title = layout.fullPath ? doc->fileName() : baseName(doc->fileName());
    // A copy of the document's lines, so the export can run on a worker.
    const std::string_view bytes = view->characters();
    const std::vector<PrintPlan::Span> spans = PrintPlan::lineSpans(bytes);
    const size_t count = size_t(PrintPlan::printedLineCount(
        int(spans.size()), spans.size() > 1 && spans.back().length == 0));
    QStringList lines;
    lines.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        lines.append(decodeText(bytes.data() + spans[i].start, qsizetype(spans[i].length)));
    const int tabs = SettingsStore::instance().SpacesInTab();

    auto file = std::make_shared<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly)) {
        ShowError(QStringLiteral("Unable to write ") + name + QStringLiteral(": ") +
                  file->errorString());
        return;
    }
    auto written = std::make_shared<bool>(false);
    LongWork::Job job;
    job.label = QStringLiteral("Exporting");
    job.requester = this; // closed meanwhile: the file goes unwritten with its save file
    job.compute = [lines, layout, title, tabs, file, written](WorkControl &control) {
        *written = writePdf(lines, layout, title, tabs > 0 ? tabs : 4, *file, &control);
    };
    job.apply = [this, file, written, name](WorkControl &) {
        if (!commitExport(*file, *written, name))
            return;
        m_exported = name;
        accept();
    };
    LongWork &work = LongWork::of(m_ws);
    if (bytes.size() < LongWork::threshold())
        work.runNow(job);
    else
        work.start(std::move(job));
}
