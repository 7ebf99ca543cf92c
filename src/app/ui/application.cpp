#include "application.h"

#include "app/core/paths.h"
#include "app/core/product.h"
#include "prompts.h"

#include <QLibraryInfo>
#include <QTranslator>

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

bool VellumoApplication::installTranslations(const QLocale &locale)
{
    static QTranslator *own = nullptr;
    static QTranslator *qt = nullptr;
    for (QTranslator **t : {&own, &qt}) {
        if (*t) {
            QCoreApplication::removeTranslator(*t);
            delete *t;
            *t = nullptr;
        }
    }
    // The locale's languages are tried in order ("de_DE", "de"), so a German of any country
    // finds vellumo_de.qm. English is the source language and has no file.
    auto load = [&locale](QTranslator *&slot, const QString &name, const QString &folder) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (!t->load(locale, name, QStringLiteral("_"), folder) ||
            !QCoreApplication::installTranslator(t)) {
            delete t;
            return false;
        }
        slot = t;
        return true;
    };
    load(qt, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return load(own, QStringLiteral("vellumo"), Paths::dataFile(QStringLiteral("translations")));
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
