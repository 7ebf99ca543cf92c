#include "helpwindow.h"

#include "app/core/paths.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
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
    show();
    raise();
    activateWindow();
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
