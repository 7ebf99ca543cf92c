/*
 * Counts a document's words and shows them in a sortable table, or shows its statistics in a
 * message. Both commands copy what they need from the current view, let a TextJob fill a shared
 * result and present it in the completion callback. The dialog and its model work on one list: the
 * model refers to the dialog's m_rows, so sortBy reorders that list and then resets the model.
 * Save turns the rows, in the order shown, into text that wordList puts into a new document once
 * the dialog has closed.
 */
#include "wordlistdialog.h"

#include "app/core/commandids.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textjob.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

// The rows as the list shows them; a document of a million distinct words lists at once.
class WordListModel : public QAbstractTableModel
{
public:
    WordListModel(const QList<Statistics::WordRow> &rows, QObject *parent)
        : QAbstractTableModel(parent), m_rows(rows)
    {
    }
    // Makes the view read all rows again after the list behind the model has been reordered. A
    // reset also drops the selection, so no row is selected after a sort.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // A valid parent is a cell, and cells have no children; only the invalid root index has
        // rows.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole) {
            const Statistics::WordRow &r = m_rows.at(index.row());
            return index.column() == 0 ? r.word : r.count;
        }
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Word") : QStringLiteral("Count");
        if (role == Qt::TextAlignmentRole)
            return int((section == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

private:
    // A reference, not a copy: sorting the dialog's list changes what data returns, and a large
    // list is not held twice by the model.
    const QList<Statistics::WordRow> &m_rows;
};

TfrmWordList::TfrmWordList(Workspace &ws, const QString &fileName,
                           const QList<Statistics::WordRow> &rows)
    : QDialog(ws.window()), m_ws(ws), m_rows(rows)
{
    setObjectName(QStringLiteral("frmWordList"));
    setWindowTitle(QStringLiteral("Word List - ") + fileName);
    // Passes the member, not the rows parameter: the model keeps the reference, and the caller's
    // list may not last as long as the dialog.
    m_model = new WordListModel(m_rows, this);
    List1 = new QTableView(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Word list"));
    List1->setModel(m_model);
    List1->setShowGrid(true);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setWordWrap(false);
    List1->verticalHeader()->hide();
    // Fixed heights spare the view from measuring each row, which matters with very long lists. A
    // font 16 pixels high gives rows of 20.
    List1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    List1->verticalHeader()->setDefaultSectionSize(List1->fontMetrics().height() + 4);
    QHeaderView *header = List1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // The word column takes the width left over by the count column, which stays at 80 pixels.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->resizeSection(1, 80);
    // The section number arrives as the column: 0 for the word, 1 for the count. Until the first
    // click the rows stand in the order they were passed in.
    connect(header, &QHeaderView::sectionClicked, this, &TfrmWordList::sortBy);

    auto *save = namedButton(this, "cmdSave", QStringLiteral("&Save"));
    auto *close = namedButton(this, "cmdClose", QStringLiteral("&Close"));
    auto *help = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    close->setDefault(true);
    auto *buttons = buttonRow({save, close, help});
    auto *top = new QVBoxLayout(this);
    top->addWidget(List1, 1);
    top->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfrmWordList::cmdSaveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(6002); });

    resize(360, 420);
}

// Sorts with the current direction and flips it afterwards. A first click on Count sorts
// descending, and a click on Word after that ascending, because the direction is not kept per
// column. The model is reset last, when the list has its new order.
void TfrmWordList::sortBy(int column)
{
    Statistics::sortRows(m_rows, column, m_descending);
    QHeaderView *header = List1->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_descending = !m_descending;
    m_model->reset();
}

void TfrmWordList::cmdSaveClick()
{
    // The text must be ready before accept, because wordList reads it as soon as execDialog
    // returns.
    m_saved = Statistics::savedWordList(windowTitle(), m_rows);
    accept();
}

namespace {

// Gives an empty name when the view has no document.
QString documentName(Workspace &ws, EditorView *view)
{
    const Document *doc = ws.documentOf(view);
    return doc ? doc->fileName() : QString();
}

void documentStatistics(Workspace &ws)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    // Bytes and line count are taken together before the job starts, so they describe the same
    // state of the text and the work does not touch the view.
    const QByteArray bytes = v->bytes();
    const int lines = v->documentLineCount();
    // Shared by both callbacks: the work writes it and the completion reads it, and it lives until
    // the last of them is released.
    auto counts = std::make_shared<Statistics::Counts>();
    TextJob::start(
        ws, ws.window(), QStringLiteral("Counting words"),
        [bytes, lines, counts](WorkControl &c) {
            *counts = Statistics::documentStatistics(bytes, lines, &c);
        },
        [counts] {
            ShowAppMessage(Statistics::statisticsMessage(*counts),
                           QStringLiteral("Document Statistics"),
                           {QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton});
        });
}

void wordList(Workspace &ws)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    const Document *doc = ws.documentOf(v);
    // A view without a document is treated as text.
    const bool binary = doc && doc->kind() == Document::Binary;
    const QByteArray bytes = v->bytes();
    const QString name = documentName(ws, v);
    auto rows = std::make_shared<QList<Statistics::WordRow>>();
    TextJob::start(
        ws, ws.window(), QStringLiteral("Listing words"),
        [bytes, binary, rows](WorkControl &c) {
            *rows = Statistics::wordList(bytes, binary, QLocale(), &c);
        },
        [&ws, name, rows] {
            TfrmWordList dialog(ws, name, *rows);
            // Only Save accepts the dialog; Close rejects it. An empty text opens no document
            // either.
            if (prompts().execDialog(&dialog) != QDialog::Accepted || dialog.savedText().isEmpty())
                return;
            // Read while the dialog still exists, since the saved text is its member.
            if (EditorView *out = ws.newDocument(dialog.savedText()))
                out->caretToStart();
        });
}

} // namespace

// The handlers hold the workspace by reference, so it must outlive the bindings in its command
// set.
void installStatisticsCommands(Workspace &ws)
{
    CommandSet &c = ws.commands();
    c.bind(Cmd::actDocumentStatistics, [&ws] { documentStatistics(ws); });
    c.bind(Cmd::actWordList, [&ws] { wordList(ws); });
}
