#include "outputwindow.h"

#include "app/core/paths.h"
#include "app/core/textcodec.h"
#include "app/ui/commandset.h"
#include "app/ui/documenttab.h"
#include "app/ui/editorview.h"
#include "app/ui/workspace.h"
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

OutputWindow::OutputWindow(Workspace &ws)
    : QObject(&ws), m_ws(ws), m_list(ws.outputList()),
      m_splitter(qobject_cast<QSplitter *>(ws.outputList()->parentWidget()))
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
    connect(&ws, &Workspace::activeViewChanged, this, &OutputWindow::documentChanged);
}

OutputWindow *OutputWindow::of(const Workspace &ws)
{
    return ws.findChild<OutputWindow *>(QStringLiteral("OutputWindow"),
                                        Qt::FindDirectChildrenOnly);
}

// OutputWindowHeight is the list pane's own height (the bar above it not counted), the value the
// main window stores when it closes with the list shown.
void OutputWindow::PTSplitterHSplitterDrop(int pos)
{
    if (!m_list->isHidden())
        m_ws.state().setOutputWindowHeight(m_splitter->height() - pos - m_splitter->handleWidth());
}

void OutputWindow::ShowOutputWindow()
{
    if (!m_list->isHidden())
        return;
    m_list->show();
    if (m_splitter) {
        m_splitter->setHandleWidth(BarWidth);
        const int h = m_splitter->height() - BarWidth;
        const int lower = qMin(m_ws.state().OutputWindowHeight(), h);
        m_splitter->setSizes({h - lower, lower});
    }
    m_ws.commands().action(Cmd::actViewOutputWindow)->setChecked(true);
}

void OutputWindow::toggle()
{
    if (m_list->isHidden()) {
        ShowOutputWindow();
        if (OutputWindowMode == Mode::FunctionList)
            m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(true);
        return;
    }
    if (m_splitter) {
        m_ws.state().setOutputWindowHeight(m_splitter->sizes().value(1));
        m_list->hide();
        m_splitter->setHandleWidth(0);
        m_splitter->setSizes({m_splitter->height(), 0});
    } else {
        m_list->hide();
    }
    m_ws.commands().action(Cmd::actViewOutputWindow)->setChecked(false);
    m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(false);
}

void OutputWindow::viewFunctionList()
{
    QAction *functions = m_ws.commands().action(Cmd::actViewFunctionList);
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
    EditorView *v = m_ws.currentView();
    const QString pattern = functionPatternFor(functionEntries, m_ws.state().CurrentFileName());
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
    m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(false);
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
    m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(false);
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
    // An open file only activates its tab (the same file by canonical path).
    if (DocumentTab *found = m_ws.findDocument(where.fileName))
        m_ws.activate(found);
    else if (!m_ws.openDocument(where.fileName))
        return;
    EditorView *v = m_ws.currentView();
    if (!v)
        return;
    v->setCaretLine(qMin(where.line, v->lineCount()) - 1);
    v->ensureCursorVisible();
    v->setFocus();
}

void OutputWindow::jumpToFunction(const QString &text)
{
    EditorView *v = m_ws.currentView();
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
    if (!m_ws.currentView())
        toggle();
    else
        BuildFunctionList();
}

void installOutputWindow(Workspace &ws)
{
    if (OutputWindow::of(ws))
        return;
    auto *out = new OutputWindow(ws);
    QFile f(Paths::dataFile(QStringLiteral("functions.dat")));
    if (f.open(QIODevice::ReadOnly))
        out->functionEntries = parseFunctionEntries(decodeText(f.readAll()));
    CommandSet &c = ws.commands();
    c.action(Cmd::actViewFunctionList)->setCheckable(true);
    c.bind(Cmd::actViewOutputWindow, [out] { out->toggle(); });
    c.bind(Cmd::actViewFunctionList, [out] { out->viewFunctionList(); });
}
