/*
 * Lets the user pick one of the other open documents and compares the current one with it. The
 * bound command calls run(), and showing the dialog fills the header and the list. A double click
 * or the Compare button then leads to compareWith(), which hides the dialog while the comparison
 * window runs and closes it afterwards. List items carry both a display text and the real file
 * name, and the code looks files up by the real one.
 */
#include "compareselect.h"

#include "comparewindow.h"

#include "app/core/commandids.h"
#include "app/ui/commandset.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int Margin = 10;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// For display only: the replacement cannot be undone and different names may come out alike, so
// the original must be kept for lookups.
QString shownName(QString name)
{
    for (QChar &c : name)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            c = QChar::ReplacementCharacter;
    return name;
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->resize(std::max(ButtonWidth, b->sizeHint().width()), ButtonHeight);
    return b;
}

} // namespace

// Creates and connects the controls only; their positions come from resizeEvent() and their
// contents from showEvent().
TfrmCompareSelect::TfrmCompareSelect(Workspace &ws, QWidget *parent) : QDialog(parent), m_ws(ws)
{
    setObjectName(QStringLiteral("frmCompareSelect"));
    setWindowTitle(QStringLiteral("Select Comparison File"));
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setAccessibleName(QStringLiteral("Open files"));
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdSort = button(QStringLiteral("S&ort"), "cmdSort", this);
    cmdCompare = button(QStringLiteral("&Compare"), "cmdCompare", this);
    cmdClose = button(QStringLiteral("&Close"), "cmdClose", this);
    // Enter presses Compare unless another button has the focus.
    cmdCompare->setDefault(true);

    connect(cmdSort, &QPushButton::clicked, this, &TfrmCompareSelect::cmdSortClick);
    connect(cmdCompare, &QPushButton::clicked, this, &TfrmCompareSelect::cmdCompareClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstFiles, &QListWidget::itemDoubleClicked, this, &TfrmCompareSelect::compareWith);

    // Four margins cover both edges and the two gaps: three buttons of 75 need 225 + 40 = 265
    // pixels.
    const int buttons = cmdSort->width() + cmdCompare->width() + cmdClose->width();
    setMinimumSize(buttons + 4 * Margin, 160);
    resize(std::max(420, minimumWidth()), 300);
}

void TfrmCompareSelect::run(Workspace &ws)
{
    // Without a second document there is nothing to choose, and without a current one nothing to
    // compare it with.
    if (ws.documents().size() < 2 || !ws.currentDocument())
        return;
    TfrmCompareSelect dialog(ws, ws.window());
    prompts().execDialog(&dialog);
}

// Refills the list on each show event, so it follows the documents open at that moment; a refill
// also drops the selection.
void TfrmCompareSelect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmCompareSelect::FormActivate()
{
    const Document *current = m_ws.currentDocument();
    const QString name = current ? current->fileName() : m_ws.state().CurrentFileName();
    lblHeader->setText(QStringLiteral("Compare ") + shownName(name) + QStringLiteral(" to"));
    lblHeader->setToolTip(lblHeader->text());
    fillList();
}

// The other documents' names in the order the documents were made (sorted once Sort was
// pressed); only the active document's own name is left out, so names that differ in case
// alone are both there.
void TfrmCompareSelect::fillList()
{
    const Document *current = m_ws.currentDocument();
    const QString self = current ? current->fileName() : m_ws.state().CurrentFileName();
    QStringList names;
    for (const Document *d : m_ws.documents())
        if (d->fileName() != self)
            names << d->fileName();
    if (m_sorted)
        std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            // Different names can compare equal under the locale, so ties fall back to plain
            // string order, which makes the result independent of the document order.
            const int c = QString::localeAwareCompare(a, b);
            return c != 0 ? c < 0 : a < b;
        });
    lstFiles->clear();
    for (const QString &n : names) {
        auto *item = new QListWidgetItem(shownName(n), lstFiles);
        // The item's text may have replaced characters, so the real name travels with it.
        item->setData(Qt::UserRole, n);
    }
    // No row starts out chosen, so Compare does nothing until the user picks one.
    lstFiles->setCurrentRow(-1);
}

void TfrmCompareSelect::cmdSortClick()
{
    // Stays set, so later refills are sorted as well.
    m_sorted = true;
    // Must be read before fillList(), whose clear() deletes the items. The name is remembered
    // rather than the row, since sorting moves it.
    const QString selected = lstFiles->selectedItems().isEmpty()
                                 ? QString()
                                 : lstFiles->selectedItems().front()->data(Qt::UserRole).toString();
    fillList();
    for (int i = 0; i < lstFiles->count(); ++i)
        if (!selected.isEmpty() && lstFiles->item(i)->data(Qt::UserRole).toString() == selected)
            lstFiles->setCurrentRow(i);
}

void TfrmCompareSelect::cmdCompareClick()
{
    const QList<QListWidgetItem *> selected = lstFiles->selectedItems();
    if (!selected.isEmpty())
        compareWith(selected.front());
}

void TfrmCompareSelect::compareWith(QListWidgetItem *item)
{
    if (!item)
        return;
    // Copied out first, so the comparison does not depend on the item staying in the list.
    const QString file2 = item->data(Qt::UserRole).toString();
    hide();
    {
        // The inner block destroys the comparison window, a child of this dialog, before accept()
        // closes the dialog.
        TfrmCompare window(m_ws, file2, this);
        prompts().execDialog(&window);
    }
    accept();
}

void TfrmCompareSelect::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    placeControls();
}

// The buttons keep their sizes, Sort in the middle with Compare and Close 10 pixels to either
// side, all 10 pixels above the bottom; the list fills the room between header and buttons.
void TfrmCompareSelect::placeControls()
{
    const int w = width(), h = height();
    lblHeader->setGeometry(Margin, Margin, w - 2 * Margin, lblHeader->sizeHint().height());
    const int y = h - Margin - cmdSort->height();
    // At a width of 420 with buttons of 75, Sort lands at 172, Compare at 87 and Close at 257.
    const int sortX = (w - cmdSort->width()) / 2;
    cmdSort->move(sortX, y);
    cmdCompare->move(sortX - Margin - cmdCompare->width(), y);
    cmdClose->move(sortX + cmdSort->width() + Margin, y);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of half a
    // margin.
    const int listTop = lblHeader->geometry().bottom() + 1 + Margin / 2;
    // The lower bound keeps the list's height from going negative when there is too little room.
    lstFiles->setGeometry(Margin, listTop, w - 2 * Margin, std::max(0, y - Margin - listTop));
}

// The handler holds ws by reference, so the workspace must outlive the binding.
void installCompare(Workspace &ws)
{
    ws.commands().bind(Cmd::actFileCompare, [&ws] { TfrmCompareSelect::run(ws); });
}
