#include "application.h"

#include "app/core/product.h"
#include "prompts.h"

#include <exception>

VellumoApplication::VellumoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setProductNames();
}

// No display name of its own: on X11 Qt appends one set explicitly to every window title
// ("Find — Vellumo"). applicationDisplayName() still gives the product name, taken from the
// application name.
void VellumoApplication::setProductNames()
{
    setApplicationName(QString::fromLatin1(Product::Name));
    setOrganizationName(QString::fromLatin1(Product::Company));
    setApplicationVersion(QString::fromLatin1(Product::Version));
}

void VellumoApplication::reportUnhandled(const QString &message)
{
    // An error raised while its own box is up is not shown again.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    ShowError(message);
    showing = false;
}

bool VellumoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportUnhandled(QString::fromUtf8(e.what()));
    } catch (...) {
        reportUnhandled(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
