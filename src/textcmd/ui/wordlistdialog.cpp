#include "wordlistdialog.h"

#include "app/core/commandids.h"
#include "app/ui/commandset.h"
#include "app/ui/documenttab.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textjob.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

static QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

TfrmWordList::TfrmWordList(Workspace &ws, const QString &fileName,
                           const QList<Statistics::WordRow> &rows)
    : QDialog(ws.window()), m_ws(ws), m_rows(rows)
{
    setObjectName(QStringLiteral("frmWordList"));
    setWindowTitle(QStringLiteral("Word List - ") + fileName);
    List1 = new QTableWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setColumnCount(2);
    List1->setHorizontalHeaderLabels({QStringLiteral("Word"), QStringLiteral("Count")});
    List1->setShowGrid(true);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->verticalHeader()->hide();
    List1->setWordWrap(false);
    QHeaderView *header = List1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->resizeSection(1, 80);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    List1->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmWordList::sortBy);

    auto *save = button(this, "cmdSave", QStringLiteral("&Save"));
    auto *close = button(this, "cmdClose", QStringLiteral("&Close"));
    auto *help = button(this, "cmdHelp", QStringLiteral("&Help"));
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {save, close, help})
        buttons->addWidget(b);
    auto *top = new QVBoxLayout(this);
    top->addWidget(List1, 1);
    top->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfrmWordList::cmdSaveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(6002); });

    resize(360, 420);
    fill();
}

void TfrmWordList::fill()
{
    List1->setUpdatesEnabled(false);
    List1->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const Statistics::WordRow &r = m_rows.at(i);
        List1->setItem(i, 0, new QTableWidgetItem(r.word));
        auto *count = new QTableWidgetItem(r.count);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        List1->setItem(i, 1, count);
    }
    List1->resizeRowsToContents();
    List1->setUpdatesEnabled(true);
}

void TfrmWordList::sortBy(int column)
{
    Statistics::sortRows(m_rows, column, m_descending);
    QHeaderView *header = List1->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_descending = !m_descending;
    fill();
}

void TfrmWordList::cmdSaveClick()
{
    m_saved = Statistics::savedWordList(windowTitle(), m_rows);
    accept();
}

namespace {

QString documentName(Workspace &ws, EditorView *view)
{
    const DocumentTab *tab = ws.documentOf(view);
    return tab ? tab->fileName() : QString();
}

void documentStatistics(Workspace &ws)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    const QByteArray bytes = v->bytes();
    const int lines = v->lineCount();
    auto counts = std::make_shared<Statistics::Counts>();
    TextJob::start(
        ws, ws.window(), QStringLiteral("Counting words"),
        [bytes, lines, counts](JobControl &c) {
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
    const DocumentTab *tab = ws.documentOf(v);
    const bool binary = tab && tab->kind() == DocumentTab::Binary;
    const QByteArray bytes = v->bytes();
    const QString name = documentName(ws, v);
    auto rows = std::make_shared<QList<Statistics::WordRow>>();
    TextJob::start(
        ws, ws.window(), QStringLiteral("Listing words"),
        [bytes, binary, rows](JobControl &c) {
            *rows = Statistics::wordList(bytes, binary, QLocale(), &c);
        },
        [&ws, name, rows] {
            TfrmWordList dialog(ws, name, *rows);
            if (prompts().execDialog(&dialog) != QDialog::Accepted || dialog.savedText().isEmpty())
                return;
            if (EditorView *out = ws.newDocument(dialog.savedText()))
                out->caretToStart();
        });
}

} // namespace

void installStatisticsCommands(Workspace &ws)
{
    CommandSet &c = ws.commands();
    c.bind(Cmd::actDocumentStatistics, [&ws] { documentStatistics(ws); });
    c.bind(Cmd::actWordList, [&ws] { wordList(ws); });
}
