#pragma once

#include "search/core/resultlist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QListWidget;
class QListWidgetItem;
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

// The entries of a functions.dat text, one per line, in file order.
QList<FunctionEntry> parseFunctionEntries(const QString &text);
// The pattern of the first entry whose extension matches the file's (ignoring case); empty
// when there is none.
QString functionPatternFor(const QList<FunctionEntry> &entries, const QString &fileName);
// The lines of a document that match a function pattern (case ignored), whole and in order.
QStringList functionLines(const QString &pattern, const QStringList &lines);

// Where a search-result line points: the file name and the 1-based line number.
struct ResultLocation
{
    QString fileName;
    int line = 0;
};
// The place named by a line "name  (N): text"; nothing when the line has no such marker.
std::optional<ResultLocation> parseResultLine(const QString &line);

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

    // Where a result line points, kept on its list item (a line without them is read).
    static constexpr int ResultFileRole = Qt::UserRole + 1;
    static constexpr int ResultLineRole = Qt::UserRole + 2;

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
    void lstOutputDblClick();
    void clearOutput();
    void sortOutput();

    QListWidget *list() const { return m_list; }
    QSplitter *splitter() const { return m_splitter; }
    QMenu *popOutputWindow() const { return m_pop; }

private:
    void PTSplitterHSplitterDrop(int pos);
    void documentChanged();
    void setLines(const QStringList &lines);
    void jumpToResult(const ResultLocation &where);
    void jumpToFunction(const QString &text);

    Workspace &m_ws;
    QListWidget *m_list;
    QSplitter *m_splitter;
    QMenu *m_pop;
};

// Adds the Output Window and Function List commands and the list's behaviour.
void installOutputWindow(Workspace &ws);
