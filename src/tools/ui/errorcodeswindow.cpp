/*
 * Shows a table of error codes, finds rows by text in one chosen column, and copies or inserts the
 * selected cells. loadTable fills m_rows and the grid from the same parsed data, so row r of one
 * is row r of the other. Searching and copying read m_rows, while the selection and the current
 * cell come from the grid; sorting or removing rows in the grid alone would break that match. A
 * row that is found becomes the current cell, from which the next search goes on.
 */
#include "errorcodeswindow.h"

#include "app/ui/prompts.h"
#include "tools/core/errorcodes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The table is embedded in the program and read from there: nothing is written to disk.
static const char TableResource[] = ":/tools/winerror.csv";

TfrmErrorCodes::TfrmErrorCodes(Workspace &ws)
    : ToolWindow(ws, "frmErrorCodes", QStringLiteral("Windows Error Codes"), 6010)
{
    // The command makes the window with new and keeps no pointer to it, so closing has to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    Grid1 = named(new QTableWidget(this), "Grid1");
    Grid1->setAccessibleName(QStringLiteral("Error codes"));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This mode limits the selection to one rectangle, and selectedCellsText relies on that when
    // it reads just the first range.
    Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid1->setAlternatingRowColors(true);
    Grid1->setWordWrap(true);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    txtSearch = named(new QLineEdit(this), "txtSearch");
    txtSearch->setAccessibleName(QStringLiteral("Search"));
    grpSearchColumn =
        named(new QGroupBox(QStringLiteral("Search Column"), this), "grpSearchColumn");
    m_columns = new QButtonGroup(this);
    auto *columnRow = new QHBoxLayout(grpSearchColumn);
    const char *const columns[] = {"Number", "Description", "Name"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QLatin1String(columns[i]), grpSearchColumn);
        b->setObjectName(QStringLiteral("optColumn%1").arg(i));
        // The button's id is its index, which is also the table column that searchColumn hands to
        // the search, so the captions must stay in the order of the table's columns.
        m_columns->addButton(b, i);
        columnRow->addWidget(b);
    }
    setSearchColumn(1);

    cmdSearch = named(new QPushButton(QStringLiteral("&Search"), this), "cmdSearch");
    cmdCopy = named(new QPushButton(QStringLiteral("&Copy to\nClipboard"), this), "cmdCopy");
    cmdInsert =
        named(new QPushButton(QStringLiteral("Insert in\nCurrent File"), this), "cmdInsert");
    cmdClose = named(new QPushButton(QStringLiteral("C&lose"), this), "cmdClose");
    cmdHelp = makeHelpButton();
    // Enter in the search field presses Search.
    cmdSearch->setDefault(true);
    // With auto-default on, each of these would take over as the default button while it had the
    // focus.
    for (QPushButton *b : {cmdCopy, cmdInsert, cmdClose})
        b->setAutoDefault(false);
    lblSource = named(new QLabel(QStringLiteral("Codes and names: MinGW-w64 winerror.h (public "
                                                "domain). Descriptions: Microsoft Win32 "
                                                "documentation, \u00A9 Microsoft, CC BY 4.0."),
                                 this),
                      "lblSource");
    lblSource->setForegroundRole(QPalette::PlaceholderText);

    auto *searchBox = new QVBoxLayout;
    searchBox->addWidget(txtSearch);
    searchBox->addWidget(cmdSearch);
    auto *panel = new QHBoxLayout;
    panel->addStretch(1);
    panel->addLayout(searchBox);
    panel->addWidget(grpSearchColumn);
    for (QPushButton *b : {cmdCopy, cmdInsert, cmdClose, cmdHelp}) {
        b->setMinimumHeight(b->sizeHint().height());
        panel->addWidget(b);
    }
    panel->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid1, 1);
    layout->addLayout(panel);
    layout->addWidget(lblSource, 0, Qt::AlignHCenter);

    connect(txtSearch, &QLineEdit::textChanged, this,
            [this](const QString &t) { cmdSearch->setEnabled(!t.isEmpty()); });
    connect(cmdSearch, &QPushButton::clicked, this, &TfrmErrorCodes::cmdSearchClick);
    connect(cmdCopy, &QPushButton::clicked, this, &TfrmErrorCodes::cmdCopyClick);
    connect(cmdInsert, &QPushButton::clicked, this, &TfrmErrorCodes::cmdInsertClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The field starts empty and textChanged has not fired yet, so the first state is set by hand.
    cmdSearch->setEnabled(false);

    loadTable();
    connect(Grid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmErrorCodes::updateButtons);
    // This size is the fallback, so it has to be set before rememberSize, which may put a saved
    // size in its place.
    resize(820, 540);
    rememberSize();
    TfrmErrorCodes::updateButtons();
    txtSearch->setFocus(); // ready for the text to look for
}

// If the resource can't be opened the table stays empty: the grid gets no columns or rows, and
// fitColumns then returns at once.
void TfrmErrorCodes::loadTable()
{
    QFile f(QString::fromLatin1(TableResource));
    ErrorCodes::Table t;
    if (f.open(QIODevice::ReadOnly))
        t = ErrorCodes::parseCsv(f.readAll());
    m_rows = t.rows;
    Grid1->setColumnCount(int(t.heading.size()));
    Grid1->setHorizontalHeaderLabels(t.heading);
    Grid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_rows[r].size(); ++c) {
            // The grid takes ownership of the item in setItem and deletes it.
            auto *item = new QTableWidgetItem(m_rows[r][c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            Grid1->setItem(r, c, item);
        }
    QHeaderView *head = Grid1->horizontalHeader();
    head->setFixedHeight(qMax(18, head->fontMetrics().height() + 4));
}

// The id is -1 when no button is checked; the constructor checks one, and the exclusive group
// keeps one checked from then on.
int TfrmErrorCodes::searchColumn() const
{
    return m_columns->checkedId();
}

void TfrmErrorCodes::setSearchColumn(int column)
{
    // An unknown column has no button and leaves the choice as it was.
    if (QAbstractButton *b = m_columns->button(column))
        b->setChecked(true);
}

// The code column is 40 pixels (wider when the font needs it for five digits); of the rest,
// less 50 pixels, the description takes 58 % and the name 40 %. Wrapped rows are measured
// again only when the widths change.
void TfrmErrorCodes::fitColumns()
{
    if (Grid1->columnCount() < 3)
        return;
    const int w = Grid1->width();
    // Measuring the wrapped text of the rows is slow, so a change of height alone ends here.
    // m_fittedWidth starts at -1, which no real width equals, so the first call goes through.
    if (w == m_fittedWidth)
        return;
    m_fittedWidth = w;
    const int code = qMax(40, Grid1->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    // With a grid 800 pixels wide, rest is 750, the description gets 435 and the name 300. With a
    // code column of 40 that makes 775, which fits without the horizontal scroll bar that is
    // switched off. The multiplication must come before the division, as 58 / 100 is 0 in whole
    // numbers.
    const int rest = qMax(0, w - 50);
    Grid1->setColumnWidth(0, code);
    Grid1->setColumnWidth(1, rest * 58 / 100);
    Grid1->setColumnWidth(2, rest * 40 / 100);
    Grid1->resizeRowsToContents();
}

void TfrmErrorCodes::resizeEvent(QResizeEvent *e)
{
    ToolWindow::resizeEvent(e);
    fitColumns();
}

void TfrmErrorCodes::cmdSearchClick()
{
    const QString text = txtSearch->text();
    if (text.isEmpty())
        return;
    const int column = searchColumn();
    // The row after the current one. The cell the grid makes current by itself when it takes
    // the focus, with nothing selected, is no place the user chose: the search starts at the
    // top then, so the first row can be found too.
    const QModelIndex current = Grid1->currentIndex();
    const bool chosen = current.isValid() && Grid1->selectionModel()->isSelected(current);
    // With row 4 selected the search starts at row 5, so pressing Search again moves on instead of
    // finding the same row.
    const int from = chosen ? current.row() + 1 : 0;
    const int row = ErrorCodes::findRow(m_rows, column, text, from);
    if (row < 0) {
        ShowInfo(ErrorCodes::notFoundMessage(text));
        return;
    }
    // Making the cell current also selects it, which enables Copy and lets the next search count
    // it as a chosen place.
    Grid1->setCurrentCell(row, column);
    Grid1->scrollToItem(Grid1->item(row, column), QAbstractItemView::PositionAtCenter);
}

QString TfrmErrorCodes::selectedCellsText() const
{
    const QList<QTableWidgetSelectionRange> ranges = Grid1->selectedRanges();
    if (ranges.isEmpty())
        return {};
    const QTableWidgetSelectionRange &s = ranges.first();
    QList<QStringList> cells;
    // For columns 1 to 2, mid(1, 2) takes the description and the name. The text comes from m_rows
    // by grid row number.
    for (int r = s.topRow(); r <= s.bottomRow(); ++r)
        cells << m_rows[r].mid(s.leftColumn(), s.columnCount());
    return ErrorCodes::cellsText(cells);
}

void TfrmErrorCodes::cmdCopyClick()
{
    const QString text = selectedCellsText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TfrmErrorCodes::cmdInsertClick()
{
    const QString text = selectedCellsText();
    if (!text.isEmpty())
        insertText(text);
}

void TfrmErrorCodes::updateButtons()
{
    // Copy needs only a selection, while Insert needs an open document too, so this must run for
    // changes of either kind.
    const bool selected = Grid1->selectionModel()->hasSelection();
    cmdCopy->setEnabled(selected);
    cmdInsert->setEnabled(selected && hasDocument());
}
