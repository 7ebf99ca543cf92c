#include "helpwindow.h"

#include "app/core/paths.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_home(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Vellumo Help"));
    m_folder = Paths::dataFile(QStringLiteral("help"));
    m_map = HelpMap::load(m_folder + QStringLiteral("/contexts.txt"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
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

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(720, 560);
}

HelpWindow *HelpWindow::instance(QWidget *owner)
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow(owner);
    return window;
}

void HelpWindow::open(const QString &page)
{
    const QUrl url = QUrl::fromLocalFile(m_folder + QLatin1Char('/')).resolved(QUrl(page));
    m_browser->setSource(url);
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
