#include "outputwindow.h"

#include "app/core/paths.h"
#include "app/core/textcodec.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "grep/matcher.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>

static const QString NoFunctions = QStringLiteral("No functions found");
static constexpr int BarWidth = 3;

QList<FunctionEntry> parseFunctionEntries(const QString &text)
{
    QList<FunctionEntry> entries;
    QStringList lines = splitLines(text);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break ends the last entry
    for (const QString &line : lines) {
        FunctionEntry e;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            e.extension = line.left(comma).trimmed();
            e.pattern = line.mid(comma + 1).trimmed();
            e.valid = true;
        }
        entries << e;
    }
    return entries;
}

QString functionPatternFor(const QList<FunctionEntry> &entries, const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return {};
    const QString wanted = QLatin1Char('.') + suffix.toUpper();
    for (const FunctionEntry &e : entries) {
        if (e.valid && QLatin1Char('.') + e.extension.toUpper() == wanted)
            return e.pattern;
    }
    return {};
}

QStringList functionLines(const QString &pattern, const QStringList &lines)
{
    QStringList found;
    if (pattern.isEmpty())
        return found;
    Grep::CompileOptions options;
    options.ignoreCase = true;
    const QByteArray bytes = encodeText(pattern);
    std::unique_ptr<Grep::Matcher> m =
        Grep::compileRegex(std::string_view(bytes.constData(), size_t(bytes.size())), options);
    if (!m)
        return found;
    for (const QString &line : lines) {
        const QByteArray text = encodeText(line);
        Grep::Span span;
        if (m->find(std::string_view(text.constData(), size_t(text.size())), span))
            found << line;
    }
    return found;
}

std::optional<ResultLocation> parseResultLine(const QString &line)
{
    static const QString Marker = QStringLiteral("  (");
    const qsizetype at = line.indexOf(Marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype digits = at + Marker.size();
    if (digits >= line.size() || line[digits] < QLatin1Char('1') || line[digits] > QLatin1Char('9'))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(')'), digits);
    if (close < 0)
        return std::nullopt;
    bool ok = false;
    const int number = line.mid(digits, close - digits).toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return ResultLocation{line.left(at), number};
}

OutputWindow::OutputWindow(TfrmMain *window)
    : QObject(window), m_window(window), m_list(window->outputList()),
      m_splitter(qobject_cast<QSplitter *>(window->outputList()->parentWidget()))
{
    setObjectName(QStringLiteral("OutputWindow"));
    m_pop = new QMenu(m_list);
    m_pop->setObjectName(QStringLiteral("popOutputWindow"));
    m_pop->addAction(QStringLiteral("&Hide"), this, &OutputWindow::toggle);
    m_pop->addAction(QStringLiteral("&Clear Output"), this, &OutputWindow::clearOutput);
    m_pop->addSeparator();
    m_pop->addAction(QStringLiteral("&Sort"), this, &OutputWindow::sortOutput);
    m_pop->addAction(QStringLiteral("&Refresh"), this, &OutputWindow::BuildFunctionList);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_pop->popup(m_list->viewport()->mapToGlobal(pos)); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &OutputWindow::lstOutputDblClick);
    if (m_splitter)
        connect(m_splitter, &QSplitter::splitterMoved, this,
                &OutputWindow::PTSplitterHSplitterDrop);
    connect(window, &TfrmMain::currentDocumentChanged, this, &OutputWindow::documentChanged);
}

OutputWindow *OutputWindow::of(const TfrmMain *window)
{
    return window->findChild<OutputWindow *>(QStringLiteral("OutputWindow"),
                                             Qt::FindDirectChildrenOnly);
}

// OutputWindowHeight is the list pane's own height (the bar above it not counted), the value the
// main window stores when it closes with the list shown.
void OutputWindow::PTSplitterHSplitterDrop(int pos)
{
    if (!m_list->isHidden())
        m_window->OutputWindowHeight = m_splitter->height() - pos - m_splitter->handleWidth();
}

void OutputWindow::ShowOutputWindow()
{
    if (!m_list->isHidden())
        return;
    m_list->show();
    if (m_splitter) {
        m_splitter->setHandleWidth(BarWidth);
        const int h = m_splitter->height() - BarWidth;
        const int lower = qMin(m_window->OutputWindowHeight, h);
        m_splitter->setSizes({h - lower, lower});
    }
    m_window->action(QStringLiteral("actViewOutputWindow"))->setChecked(true);
}

void OutputWindow::toggle()
{
    if (m_list->isHidden()) {
        ShowOutputWindow();
        if (OutputWindowMode == Mode::FunctionList)
            m_window->action(QStringLiteral("actViewFunctionList"))->setChecked(true);
        return;
    }
    if (m_splitter) {
        m_window->OutputWindowHeight = m_splitter->sizes().value(1);
        m_list->hide();
        m_splitter->setHandleWidth(0);
        m_splitter->setSizes({m_splitter->height(), 0});
    } else {
        m_list->hide();
    }
    m_window->action(QStringLiteral("actViewOutputWindow"))->setChecked(false);
    m_window->action(QStringLiteral("actViewFunctionList"))->setChecked(false);
}

void OutputWindow::viewFunctionList()
{
    QAction *functions = m_window->action(QStringLiteral("actViewFunctionList"));
    // The action flips its own check when triggered, so the state before is read from what
    // the list shows: the function list, visible.
    if (!m_list->isHidden() && OutputWindowMode == Mode::FunctionList) {
        toggle();
        return;
    }
    OutputWindowMode = Mode::FunctionList;
    functions->setChecked(true);
    BuildFunctionList();
    ShowOutputWindow();
}

void OutputWindow::setLines(const QStringList &lines)
{
    m_list->clear();
    m_list->setSortingEnabled(false);
    m_list->addItems(lines);
}

void OutputWindow::BuildFunctionList()
{
    QStringList lines;
    EditorView *v = m_window->tabs()->CurrentView();
    const QString pattern = functionPatternFor(functionEntries, m_window->CurrentFileName);
    if (v && !pattern.isEmpty()) {
        QStringList text;
        text.reserve(v->lineCount());
        for (int i = 0; i < v->lineCount(); ++i)
            text << v->line(i);
        lines = functionLines(pattern, text);
    }
    if (lines.isEmpty())
        lines << NoFunctions;
    setLines(lines);
}

void OutputWindow::showSearchResults(const QList<SearchResultItem> &items)
{
    OutputWindowMode = Mode::SearchResults;
    m_window->action(QStringLiteral("actViewFunctionList"))->setChecked(false);
    m_list->clear();
    m_list->setSortingEnabled(false);
    for (const SearchResultItem &r : items) {
        auto *item = new QListWidgetItem(r.text);
        item->setData(ResultFileRole, r.fileName);
        item->setData(ResultLineRole, r.line);
        m_list->addItem(item);
    }
    ShowOutputWindow();
}

void OutputWindow::showSearchResults(const QStringList &lines)
{
    OutputWindowMode = Mode::SearchResults;
    m_window->action(QStringLiteral("actViewFunctionList"))->setChecked(false);
    setLines(lines);
    ShowOutputWindow();
}

// The place a result line points to: from the item's data, else read from its text.
static std::optional<ResultLocation> resultLocation(const QListWidgetItem *item)
{
    const QVariant line = item->data(OutputWindow::ResultLineRole);
    if (!line.isValid())
        return parseResultLine(item->text());
    if (line.toInt() < 1)
        return std::nullopt;
    return ResultLocation{item->data(OutputWindow::ResultFileRole).toString(), line.toInt()};
}

void OutputWindow::clearOutput()
{
    m_list->clear();
    m_list->setSortingEnabled(false);
}

void OutputWindow::sortOutput()
{
    m_list->setSortingEnabled(true);
    m_list->sortItems(Qt::AscendingOrder);
}

void OutputWindow::lstOutputDblClick()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    if (OutputWindowMode == Mode::SearchResults) {
        if (const std::optional<ResultLocation> where = resultLocation(item))
            jumpToResult(*where);
        return;
    }
    if (m_list->count() > 0 && m_list->item(0)->text() == NoFunctions)
        return;
    jumpToFunction(item->text());
}

void OutputWindow::jumpToResult(const ResultLocation &where)
{
    DocumentTabs *tabs = m_window->tabs();
    DocumentTab *found = nullptr;
    for (DocumentTab *t : tabs->tabs()) {
        // File names on this system are case-sensitive: the compare is exact.
        if (DocumentTabs::FileNameOfTab(t) == where.fileName) {
            found = t;
            break;
        }
    }
    if (found) {
        if (tabs->CurrentTab() != found)
            m_window->page1()->setCurrentWidget(found);
        else
            tabs->Page1Change();
    } else if (!tabs->OpenDocument(where.fileName, false, false)) {
        return;
    }
    EditorView *v = tabs->CurrentView();
    if (!v)
        return;
    v->setCaretLine(qMin(where.line, v->lineCount()) - 1);
    v->ensureCursorVisible();
    v->setFocus();
}

void OutputWindow::jumpToFunction(const QString &text)
{
    EditorView *v = m_window->tabs()->CurrentView();
    if (!v)
        return;
    for (int i = 0; i < v->lineCount(); ++i) {
        if (v->line(i) == text) {
            v->setCaretLine(i);
            v->centreCaret();
            v->setFocus();
            return;
        }
    }
}

void OutputWindow::documentChanged()
{
    if (m_list->isHidden() || OutputWindowMode != Mode::FunctionList)
        return;
    if (!m_window->tabs()->CurrentView())
        toggle();
    else
        BuildFunctionList();
}

void installOutputWindow(TfrmMain *window)
{
    if (OutputWindow::of(window))
        return;
    auto *out = new OutputWindow(window);
    QFile f(Paths::dataFile(QStringLiteral("functions.dat")));
    if (f.open(QIODevice::ReadOnly))
        out->functionEntries = parseFunctionEntries(decodeText(f.readAll()));
    window->action(QStringLiteral("actViewFunctionList"))->setCheckable(true);
    CommandSet &c = window->commands();
    c.bind(QStringLiteral("actViewOutputWindow"), [out] { out->toggle(); });
    c.bind(QStringLiteral("actViewFunctionList"), [out] { out->viewFunctionList(); });
}
