/*
 * Fills the output pane with either search results or the function list of the current document,
 * and jumps to the place behind a double-clicked row. OutputWindowMode says which of the two is
 * showing and decides how a double click is read and whether a change of document rebuilds the
 * list. New lines go through setLines, which hands them to the model and then measures one row
 * size for all of them. Function patterns are read from functions.dat at installation and chosen
 * by file extension.
 */
#include "outputwindow.h"

#include "app/core/datafile.h"
#include "app/core/paths.h"
#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "grep/matcher.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QStyledItemDelegate>

// Doubles as a marker: lstOutputDblClick compares the first row with this text to know that there
// is no function to jump to.
static const QString NoFunctions = QStringLiteral("No functions found");
static constexpr int BarWidth = 3;

// Gives null for a pattern that does not compile, which callers must test. The pattern is encoded
// with encodeText, as functionLines does with its lines, so both sides are compared as the same
// kind of bytes.
static std::unique_ptr<Grep::Matcher> compileFunctionPattern(const QString &pattern)
{
    Grep::CompileOptions options;
    options.ignoreCase = true;
    const QByteArray bytes = encodeText(pattern);
    return Grep::compileRegex(std::string_view(bytes.constData(), size_t(bytes.size())), options);
}

// Returns an empty string for a good entry. The garbled check comes first, so the later messages
// quote only lines that passed it.
static QString functionEntryFault(const QString &line, const FunctionEntry &e)
{
    if (isGarbledLine(line))
        return QStringLiteral("the line is not text.");
    if (!e.valid || e.extension.isEmpty() || e.pattern.isEmpty())
        return quotedPiece(line) + QStringLiteral(" is not an extension, a comma and a pattern.");
    if (!compileFunctionPattern(e.pattern))
        return quotedPiece(e.pattern) + QStringLiteral(" is not a valid regular expression.");
    return {};
}

// Every line yields an entry, even a blank or faulty one, so entry n stays line n + 1 of the text.
// Faults are noted only when the caller passes a collector, and blank lines are not faults.
QList<FunctionEntry> parseFunctionEntries(const QString &text, DataFileFault *fault)
{
    QList<FunctionEntry> entries;
    QStringList lines = splitLines(text);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break ends the last entry
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        FunctionEntry e;
        // Only the first comma separates, so a pattern may hold commas itself: "pas,a{1,2}" gives
        // the extension "pas" and the pattern "a{1,2}".
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            e.extension = line.left(comma).trimmed();
            e.pattern = line.mid(comma + 1).trimmed();
            e.valid = true;
        }
        if (fault && !line.trimmed().isEmpty()) {
            const QString what = functionEntryFault(line, e);
            if (!what.isEmpty())
                fault->note(n + 1, what);
        }
        entries << e;
    }
    return entries;
}

// The first valid entry with the file's extension wins, whatever the letter case. A name without a
// suffix, or one with no entry, gives an empty pattern, which functionLines answers with no lines.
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

// Matching lines are returned whole and untrimmed, because jumpToFunction later finds them again
// by comparing the full text.
QStringList functionLines(const QString &pattern, const QStringList &lines)
{
    QStringList found;
    if (pattern.isEmpty())
        return found;
    const std::unique_ptr<Grep::Matcher> m = compileFunctionPattern(pattern);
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

// Works on encoded bytes and decodes only the lines that match. Line numbers are 0-based and the
// returned text is trimmed, unlike in functionLines.
QList<FunctionLine> findFunctionLines(const QString &pattern, std::string_view text, WorkControl *c)
{
    QList<FunctionLine> out;
    const std::unique_ptr<Grep::Matcher> m = compileFunctionPattern(pattern);
    if (!m)
        return out;
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view l = text.substr(start, end - start);
        Grep::Span span;
        if (m->find(l, span))
            out.append(FunctionLine{line, decodeText(l.data(), qsizetype(l.size())).trimmed()});
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
        ++line;
        // The mask lets the stop check run once every 4096 lines. A stop keeps the lines found so
        // far.
        if ((line & 0xfff) == 0 && stopAt(c, qint64(start), qint64(text.size())))
            break;
    }
    return out;
}

// Reads a file name, two spaces and a number in parentheses: "a.txt  (12) x" gives "a.txt" and 12.
// The first digit must be 1 to 9, so "(0)" is refused, and toInt refuses "12a" or a number too
// large for an int.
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

int OutputModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant OutputModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.text(row);
    case Qt::SizeHintRole:
        // An invalid value makes the delegate measure the row itself, which fitRows depends on.
        return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    case ResultFileRole:
        // PlaceInText rows give no file or line, which tells resultLocation to parse the row's
        // text instead.
        return m_lines.line(row) == PlaceInText ? QVariant() : QVariant(m_lines.fileName(row));
    case ResultLineRole:
        return m_lines.line(row) == PlaceInText ? QVariant() : QVariant(m_lines.line(row));
    default:
        return {};
    }
}

void OutputModel::setLines(ResultLines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_sorted = false;
    endResetModel();
}

void OutputModel::clear()
{
    setLines(ResultLines());
}

// Sorting changes the order but not the set of rows, so the row size measured by fitRows still
// holds.
void OutputModel::sort()
{
    beginResetModel();
    m_lines.sortByText();
    m_sorted = true;
    endResetModel();
}

void OutputModel::setRowSize(QSize size)
{
    m_rowSize = size;
}

// Length is counted in bytes, not in drawn width, which spares measuring every row. The first of
// equally long rows wins, and an empty list gives -1.
int OutputModel::longestRow() const
{
    int row = -1;
    size_t longest = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (row < 0 || m_lines.bytes(i).size() > longest) {
            row = int(i);
            longest = m_lines.bytes(i).size();
        }
    }
    return row;
}

// The workspace owns this object, and the object name set below is what of() searches for.
// m_splitter is null when the list's parent is not a splitter, so each use outside the splitter's
// own signal checks it.
OutputWindow::OutputWindow(Workspace &ws)
    : QObject(&ws), m_ws(ws), m_list(ws.outputList()), m_model(new OutputModel(this)),
      m_splitter(qobject_cast<QSplitter *>(ws.outputList()->parentWidget()))
{
    setObjectName(QStringLiteral("OutputWindow"));
    // Rows of one size are laid out without asking each for its size: a million stay quick.
    m_list->setUniformItemSizes(true);
    // Batched layout handles 50000 rows at a time and returns to the event loop in between, so a
    // huge result does not block the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(50000);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);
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
    connect(m_list, &QListView::doubleClicked, this, &OutputWindow::lstOutputDblClick);
    if (m_splitter)
        connect(m_splitter, &QSplitter::splitterMoved, this,
                &OutputWindow::PTSplitterHSplitterDrop);
    connect(&ws, &Workspace::activeViewChanged, this, &OutputWindow::documentChanged);
}

// Gives null until the window is installed; installOutputWindow uses that to avoid making a second
// one.
OutputWindow *OutputWindow::of(const Workspace &ws)
{
    return ws.findChild<OutputWindow *>(QStringLiteral("OutputWindow"), Qt::FindDirectChildrenOnly);
}

// OutputWindowHeight is the list pane's own height (the bar above it not counted), the value the
// main window stores when it closes with the list shown.
void OutputWindow::PTSplitterHSplitterDrop(int pos)
{
    // pos is the top of the bar, so the list gets what is left below it: height 600, pos 400 and a
    // bar of 3 give 197.
    if (!m_list->isHidden())
        m_ws.state().setOutputWindowHeight(m_splitter->height() - pos - m_splitter->handleWidth());
}

void OutputWindow::ShowOutputWindow()
{
    // Leaving early keeps the size the user gave a list that is already showing.
    if (!m_list->isHidden())
        return;
    m_list->show();
    if (m_splitter) {
        m_splitter->setHandleWidth(BarWidth);
        // The bar's width is taken off before the rest is shared. A splitter of 603 leaves 600,
        // and a stored height of 150 gives 450 and 150; a stored height above 600 is cut to 600.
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
        // Hiding clears the check of both commands, so showing the pane again has to restore the
        // one for the function list.
        if (OutputWindowMode == Mode::FunctionList)
            m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(true);
        return;
    }
    if (m_splitter) {
        // The height must be read before the list is hidden, since hiding gives its room to the
        // other pane. ShowOutputWindow uses the stored value next time.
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
    // Set outright rather than relying on the flip by the trigger, which may have just cleared the
    // check while the pane was hidden or showed search results.
    functions->setChecked(true);
    BuildFunctionList();
    ShowOutputWindow();
}

// Plain lines name their place in their text, if any.
static ResultLines plainLines(const QStringList &texts)
{
    ResultLines lines;
    for (const QString &t : texts)
        lines.append(t, ResultLines::NoFile, OutputModel::PlaceInText);
    return lines;
}

void OutputWindow::setLines(const QStringList &lines)
{
    setLines(plainLines(lines));
}

// The lines must reach the model before fitRows, which looks for the longest row among them.
void OutputWindow::setLines(ResultLines lines)
{
    m_model->setLines(std::move(lines));
    fitRows(); // the reset lays the rows out again
}

// Every row gets the size of the longest one, so the list scrolls sideways far enough for it.
void OutputWindow::fitRows()
{
    // The old size has to go first: the delegate returns a valid size hint as it is, so the new
    // row would otherwise get the old measure. With no rows the size stays unset.
    m_model->setRowSize(QSize());
    const int row = m_model->longestRow();
    if (row < 0)
        return;
    QStyleOptionViewItem option;
    option.initFrom(m_list);
    option.widget = m_list;
    option.font = m_list->font();
    option.fontMetrics = QFontMetrics(option.font);
    m_model->setRowSize(m_list->itemDelegate()->sizeHint(option, m_model->index(row)));
}

// The shared row size depends on the font, so a font change measures it again and lays the rows
// out anew. The event is passed on, not consumed.
bool OutputWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_list && e->type() == QEvent::FontChange) {
        fitRows();
        m_list->doItemsLayout();
    }
    return QObject::eventFilter(o, e);
}

QStringList OutputWindow::lineTexts() const
{
    QStringList texts;
    texts.reserve(m_model->rowCount());
    for (int i = 0; i < m_model->rowCount(); ++i)
        texts << m_model->text(i);
    return texts;
}

// Reads the lines from the view, not from disk, so unsaved edits count. No view, no pattern for
// the extension and no match all end in the single NoFunctions row.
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
    ResultLines lines;
    // Maps each file name to its number in lines, so a name is added once however many results it
    // has: three hits in one file and one in another make two addFile calls. Results without a
    // name get NoFile.
    QHash<QString, int> files;
    for (const SearchResultItem &r : items) {
        int file = ResultLines::NoFile;
        if (!r.fileName.isEmpty()) {
            auto it = files.constFind(r.fileName);
            if (it == files.constEnd())
                it = files.insert(r.fileName, lines.addFile(r.fileName));
            file = *it;
        }
        lines.append(r.text, file, r.line);
    }
    showSearchResults(std::move(lines));
}

void OutputWindow::showSearchResults(const QStringList &lines)
{
    showSearchResults(plainLines(lines));
}

// Sets the mode along with the lines, because a double click reads rows by mode and
// documentChanged would replace the results if the mode were still FunctionList.
void OutputWindow::showSearchResults(ResultLines lines)
{
    OutputWindowMode = Mode::SearchResults;
    m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(false);
    setLines(std::move(lines));
    ShowOutputWindow();
}

// Switches to search results with an empty list but, unlike showSearchResults, does not bring up a
// hidden pane.
void OutputWindow::beginSearchResults()
{
    OutputWindowMode = Mode::SearchResults;
    m_ws.commands().action(Cmd::actViewFunctionList)->setChecked(false);
    setLines(ResultLines());
}

// The place a result line points to: from the line's data, else read from its text.
static std::optional<ResultLocation> resultLocation(const QModelIndex &index)
{
    const QVariant line = index.data(OutputWindow::ResultLineRole);
    if (!line.isValid())
        return parseResultLine(index.data().toString());
    // A row that carries a line number below 1 points nowhere, so a double click on it does
    // nothing.
    if (line.toInt() < 1)
        return std::nullopt;
    return ResultLocation{index.data(OutputWindow::ResultFileRole).toString(), line.toInt()};
}

void OutputWindow::clearOutput()
{
    setLines(ResultLines());
}

void OutputWindow::sortOutput()
{
    m_model->sort();
}

void OutputWindow::lstOutputDblClick()
{
    const QModelIndex index = m_list->currentIndex();
    // A row can stay current after it has been deselected, so being current is not enough to jump.
    if (!index.isValid() || !m_list->selectionModel()->isSelected(index))
        return;
    if (OutputWindowMode == Mode::SearchResults) {
        if (const std::optional<ResultLocation> where = resultLocation(index))
            jumpToResult(*where);
        return;
    }
    if (m_model->rowCount() > 0 && m_model->text(0) == NoFunctions)
        return;
    jumpToFunction(index.data().toString());
}

void OutputWindow::jumpToResult(const ResultLocation &where)
{
    // An open file only activates its tab (the same file by canonical path).
    if (Document *found = m_ws.findDocument(where.fileName))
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

// Finds the function by its exact text, so of several identical lines the first is taken, and a
// line edited since the list was built is not found and the caret stays.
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
    // Search results do not depend on the current document, and a hidden function list is rebuilt
    // by viewFunctionList when it is asked for.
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
    // If the file cannot be opened, functionEntries stays as it was made and no message appears.
    if (f.open(QIODevice::ReadOnly)) {
        DataFileFault fault;
        out->functionEntries = parseFunctionEntries(decodeText(f.readAll()), &fault);
        // Faults are reported together in one message and the parsed entries are kept, so one bad
        // line does not cost the others. An entry whose pattern does not compile simply finds no
        // lines.
        if (!fault.isEmpty())
            ShowError(fault.message(QStringLiteral("functions.dat")));
    }
    CommandSet &c = ws.commands();
    c.action(Cmd::actViewFunctionList)->setCheckable(true);
    c.bind(Cmd::actViewOutputWindow, [out] { out->toggle(); });
    c.bind(Cmd::actViewFunctionList, [out] { out->viewFunctionList(); });
}
