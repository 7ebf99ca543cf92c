#include "helpwindow.h"

#include "app/core/paths.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

enum ResultRole
{
    PageRole = Qt::UserRole, // "file.html#anchor"
    WordsRole                // the words searched for
};

// Where the anchor of that name starts in the page, or -1.
int anchorPosition(const QTextDocument *doc, const QString &anchor)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.charFormat().anchorNames().contains(anchor))
            return b.position();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return it.fragment().position();
    }
    return -1;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_home(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Vellumo Help"));
    m_folder = Paths::dataFile(QStringLiteral("help"));
    m_map = HelpMap::load(m_folder + QStringLiteral("/contexts.txt"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    m_browser->setSearchPaths({m_folder});
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);

    auto *back = new QPushButton(QStringLiteral("&Back"), this);
    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_find->setPlaceholderText(QStringLiteral("Find in this page"));
    m_find->setClearButtonEnabled(true);
    m_find->installEventFilter(this);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    findLabel->setBuddy(m_find);
    m_notFound = new QLabel(this);
    m_notFound->setObjectName(QStringLiteral("lblNotFound"));
    // Room for the message from the start, so the row does not move when it shows.
    m_notFound->setMinimumWidth(
        m_notFound->fontMetrics().horizontalAdvance(QStringLiteral("Not found")) + 8);
    m_notFound->setStyleSheet(QStringLiteral("color: #b00000"));
    connect(m_find, &QLineEdit::textChanged, this, [this] { findInPage(false, true); });

    auto *ctrlF = new QShortcut(QKeySequence::Find, this);
    connect(ctrlF, &QShortcut::activated, this, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        m_find->selectAll();
    });
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &HelpWindow::findNext);
    auto *shiftF3 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(shiftF3, &QShortcut::activated, this, &HelpWindow::findPrevious);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Words to look for"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    auto *searchLabel = new QLabel(QStringLiteral("&Search all pages:"), this);
    searchLabel->setBuddy(m_search);
    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("lstResults"));
    m_results->setAccessibleName(QStringLiteral("Pages found"));
    m_results->setHeaderLabels({QStringLiteral("Topic"), QStringLiteral("Hits")});
    m_results->setRootIsDecorated(false);
    m_results->setIndentation(12);
    m_results->header()->setStretchLastSection(false);
    m_results->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_results->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::searchPages);
    connect(m_results, &QTreeWidget::itemActivated, this, &HelpWindow::openResult);
    connect(m_results, &QTreeWidget::itemClicked, this, &HelpWindow::openResult);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addSpacing(12);
    buttons->addWidget(findLabel);
    buttons->addWidget(m_find, 1);
    buttons->addWidget(m_notFound);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(searchLabel);
    sideLayout->addWidget(m_search);
    sideLayout->addWidget(m_results);
    auto *split = new QSplitter(this);
    split->addWidget(side);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    split->setSizes({270, 630});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split);
    resize(900, 580);
}

HelpWindow *HelpWindow::instance(QWidget *owner)
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow(owner);
    return window;
}

void HelpWindow::setSource(const QString &page)
{
    m_browser->setSource(QUrl::fromLocalFile(m_folder + QLatin1Char('/')).resolved(QUrl(page)));
}

void HelpWindow::open(const QString &page)
{
    setSource(page);
    // A modal dialog blocks every window but its own children, and stays in front of them
    // only: help asked for from the dialog becomes one of its windows.
    QWidget *modal = QApplication::activeModalWidget();
    moveTo(modal && modal != this ? modal : m_home.data());
    placeOnScreenOf(m_host ? m_host.data() : m_home.data());
    show();
    raise();
    activateWindow();
}

void HelpWindow::moveTo(QWidget *host)
{
    if (parentWidget() == host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    const bool shown = isVisible();
    const QRect placed = geometry();
    m_host = host != m_home ? host : nullptr;
    // Over a dialog, a window of the dialog's kind: window managers keep those above the
    // window they belong to (X11 marks only dialog-like windows as belonging to another).
    const Qt::WindowFlags kind =
        m_host ? Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
               : Qt::WindowFlags(Qt::Window);
    setParent(host, kind); // hides the window
    setGeometry(placed);
    if (m_host)
        m_host->installEventFilter(this);
    if (shown)
        show();
}

static QMargins decorationOf(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The first time over the window that asked, afterwards where the user put it, but always
// wholly on the screen of the window that asked. Before its first showing the window has
// no frame yet: the asking window's frame stands in for it.
void HelpWindow::placeOnScreenOf(const QWidget *host)
{
    QScreen *screen = host ? host->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins decoration =
        isVisible() || !host ? decorationOf(this) : decorationOf(host->window());
    QRect frame = geometry() + decoration;
    if (!m_placed && host)
        frame.moveCenter(host->frameGeometry().center());
    m_placed = true;
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(qBound(area.left(), frame.left(), area.right() + 1 - frame.width()));
    frame.moveTop(qBound(area.top(), frame.top(), area.bottom() + 1 - frame.height()));
    setGeometry(frame - decoration);
}

// The dialog closing would take its windows with it (a dialog being deleted hides first):
// help goes to the modal dialog still open under it, or back to its own window. A dialog
// the window manager minimizes is hidden spontaneously and stays modal.
bool HelpWindow::eventFilter(QObject *o, QEvent *e)
{
    if ((o == m_find || o == m_search) && e->type() == QEvent::KeyPress &&
        findKey(static_cast<QKeyEvent *>(e)))
        return true;
    if (o == m_host && e->type() == QEvent::Hide && !e->spontaneous()) {
        QWidget *modal = QApplication::activeModalWidget();
        moveTo(modal && modal != o && modal != this ? modal : m_home.data());
    }
    return QWidget::eventFilter(o, e);
}

void HelpWindow::showContents()
{
    open(QStringLiteral("index.html"));
}

void HelpWindow::showContext(int context)
{
    if (!m_map.contains(context)) {
        showContents();
        return;
    }
    open(m_map.topic(context).page);
}

QUrl HelpWindow::currentSource() const
{
    return m_browser->source();
}

// The pages are small and few: their text is indexed once, when the window first shows.
void HelpWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_indexed)
        return;
    m_index = HelpIndex::load(m_folder);
    m_indexed = true;
    if (!m_search->text().isEmpty())
        searchPages(m_search->text());
}

// Enter and Shift+Enter go through the matches in the page; Esc goes back to the page.
bool HelpWindow::findKey(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        m_browser->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (m_find->hasFocus()) {
        findInPage(e->modifiers() & Qt::ShiftModifier, false);
        return true;
    }
    QTreeWidgetItem *first = m_results->topLevelItem(0);
    if (first)
        openResult(first);
    return true;
}

void HelpWindow::findNext()
{
    findInPage(false, false);
}

void HelpWindow::findPrevious()
{
    findInPage(true, false);
}

// Typing finds from where the last match started, so each letter grows the same match;
// next and previous move on from it. At either end of the page the search goes round.
void HelpWindow::findInPage(bool backward, bool fromSelectionStart)
{
    const QString text = m_find->text();
    QTextCursor cursor = m_browser->textCursor();
    if (text.isEmpty()) {
        cursor.clearSelection();
        m_browser->setTextCursor(cursor);
        m_notFound->clear();
        return;
    }
    if (fromSelectionStart)
        cursor.setPosition(cursor.selectionStart());
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    const QTextDocument *doc = m_browser->document();
    QTextCursor found = doc->find(text, cursor, flags);
    if (found.isNull()) {
        QTextCursor edge(m_browser->document());
        edge.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = doc->find(text, edge, flags);
    }
    if (found.isNull()) {
        cursor.clearSelection();
        m_browser->setTextCursor(cursor);
        m_notFound->setText(QStringLiteral("Not found"));
        return;
    }
    m_notFound->clear();
    showSelection(found);
}

// A match scrolled into view is put a third down the page, with the lines before it in sight.
void HelpWindow::showSelection(const QTextCursor &match)
{
    m_browser->setTextCursor(match);
    const QRect r = m_browser->cursorRect(match);
    const int height = m_browser->viewport()->height();
    if (r.top() >= 0 && r.bottom() < height)
        return;
    QScrollBar *bar = m_browser->verticalScrollBar();
    bar->setValue(bar->value() + r.top() - height / 3);
}

void HelpWindow::searchPages(const QString &query)
{
    m_results->clear();
    if (!m_indexed)
        return;
    const QStringList words = HelpIndex::words(query);
    for (const HelpIndex::PageHit &page : m_index.search(query)) {
        auto *top = new QTreeWidgetItem(m_results, {page.title, QString::number(page.hits)});
        const QString first = page.sections.isEmpty() ? QString() : page.sections.front().anchor;
        top->setData(0, PageRole, first.isEmpty() ? page.file : page.file + '#' + first);
        top->setData(0, WordsRole, words);
        top->setToolTip(0, page.title); // long titles are cut short in the list
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        for (const HelpIndex::SectionHit &section : page.sections) {
            if (section.heading.isEmpty() || section.heading == page.title)
                continue;
            auto *child =
                new QTreeWidgetItem(top, {section.heading, QString::number(section.hits)});
            child->setData(0, PageRole,
                           section.anchor.isEmpty() ? page.file : page.file + '#' + section.anchor);
            child->setData(0, WordsRole, words);
            child->setToolTip(0, section.heading);
        }
    }
    m_results->expandAll();
}

// Opens the page of a result at its first hit, which is selected: from the anchor of the
// section, the nearest match of any of the words.
void HelpWindow::openResult(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString target = item->data(0, PageRole).toString();
    const QStringList words = item->data(0, WordsRole).toStringList();
    setSource(target);
    const QTextDocument *doc = m_browser->document();
    const QString anchor = target.section(QLatin1Char('#'), 1);
    const int from = anchor.isEmpty() ? 0 : std::max(0, anchorPosition(doc, anchor));
    QTextCursor start(m_browser->document());
    start.setPosition(from);
    QTextCursor best;
    for (const QString &word : words) {
        const QTextCursor c = doc->find(word, start);
        if (!c.isNull() && (best.isNull() || c.selectionStart() < best.selectionStart()))
            best = c;
    }
    if (best.isNull())
        return;
    showSelection(best);
}
