#pragma once

#include "search/core/infiles.h"
#include "search/core/resultlist.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

class WorkControl;

class QListView;
class QMenu;
class QSplitter;
class Workspace;

// One entry of functions.dat: a file extension without its dot and the regular expression of
// the lines that declare a function.
struct FunctionEntry
{
    QString extension;
    QString pattern;
    bool valid = false; // a line without a comma never matches
};

struct DataFileFault;

// The entries of a functions.dat text, one per line, in file order. A line without a comma,
// without an extension or pattern, or whose pattern does not compile is a fault.
QList<FunctionEntry> parseFunctionEntries(const QString &text, DataFileFault *fault = nullptr);
// The pattern of the first entry whose extension matches the file's (ignoring case); empty
// when there is none.
QString functionPatternFor(const QList<FunctionEntry> &entries, const QString &fileName);
// The lines of a document that match a function pattern (case ignored), whole and in order.
QStringList functionLines(const QString &pattern, const QStringList &lines);
struct FunctionLine
{
    int line = 0; // from 0
    QString text; // the line without its end and the blanks around it
};

// The lines of the text (lossless bytes, lines ended by LF, CR LF or CR) that the function
// list's pattern finds, with their numbers; stops early (with what it found) when c asks.
QList<FunctionLine> findFunctionLines(const QString &pattern, std::string_view text,
                                      WorkControl *c = nullptr);

// Where a search-result line points: the file name and the 1-based line number.
struct ResultLocation
{
    QString fileName;
    int line = 0;
};
// The place named by a line "name  (N): text"; nothing when the line has no such marker.
std::optional<ResultLocation> parseResultLine(const QString &line);

// The lines of lstOutput: a model over ResultLines, so that a million lines cost one string
// of bytes and a few integers each, and a line is decoded only when it is shown.
class OutputModel : public QAbstractListModel
{
public:
    // A line's place: its file (empty for none) and 1-based line number; a line whose place is
    // in its text ("name  (N): text") has no ResultLineRole.
    static constexpr int ResultFileRole = Qt::UserRole + 1;
    static constexpr int ResultLineRole = Qt::UserRole + 2;
    // The line number of a line that names its place in its own text.
    static constexpr int PlaceInText = -1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const ResultLines &lines() const { return m_lines; }
    QString text(int row) const { return m_lines.text(row); }
    // Replaces the lines; sorting is off again.
    void setLines(ResultLines lines);
    void clear();
    // The lines in ascending text order, from now on until the lines are replaced.
    using QAbstractItemModel::sort;
    void sort();
    bool isSorted() const { return m_sorted; }
    // The size every row has (the view lays them out as one), wide enough for the longest.
    void setRowSize(QSize size);
    // The row whose text is the longest, -1 for none.
    int longestRow() const;

private:
    ResultLines m_lines;
    bool m_sorted = false;
    QSize m_rowSize;
};

// The list under the document tabs (lstOutput): search results or the function list of the
// active document.
class OutputWindow : public QObject
{
    Q_OBJECT
public:
    enum class Mode
    {
        None,
        SearchResults,
        FunctionList
    };

    // Where a result line points, kept with its line (a line without them is read).
    static constexpr int ResultFileRole = OutputModel::ResultFileRole;
    static constexpr int ResultLineRole = OutputModel::ResultLineRole;

    explicit OutputWindow(Workspace &ws);

    // The output window of a workspace, made by installOutputWindow.
    static OutputWindow *of(const Workspace &ws);

    Mode OutputWindowMode = Mode::None;
    QList<FunctionEntry> functionEntries; // read once from functions.dat

    // Shows the list with the stored height when it is hidden.
    void ShowOutputWindow();
    // The Output Window command: hides a visible list (remembering its height), else shows it.
    void toggle();
    void viewFunctionList();
    void BuildFunctionList();
    // Search results replace the list's lines and show it. Items carry the place a line
    // points to; plain lines name theirs in the text ("name  (N): text").
    void showSearchResults(const QList<SearchResultItem> &items);
    void showSearchResults(const QStringList &lines);
    void showSearchResults(ResultLines lines);
    // Search results are on their way: the list is emptied now and shown with them.
    void beginSearchResults();
    void lstOutputDblClick();
    void clearOutput();
    void sortOutput();

    QListView *list() const { return m_list; }
    OutputModel *model() const { return m_model; }
    // The text of each line, in order.
    QStringList lineTexts() const;
    QSplitter *splitter() const { return m_splitter; }
    QMenu *popOutputWindow() const { return m_pop; }

private:
    void PTSplitterHSplitterDrop(int pos);
    void documentChanged();
    void setLines(const QStringList &lines);
    void setLines(ResultLines lines);
    void fitRows();
    bool eventFilter(QObject *o, QEvent *e) override;
    void jumpToResult(const ResultLocation &where);
    void jumpToFunction(const QString &text);

    Workspace &m_ws;
    QListView *m_list;
    OutputModel *m_model;
    QSplitter *m_splitter;
    QMenu *m_pop;
};

// Adds the Output Window and Function List commands and the list's behaviour.
void installOutputWindow(Workspace &ws);
