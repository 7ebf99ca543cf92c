/*
 * Decides whether the dark display applies and switches the whole application's style and palette
 * to match. The desktop's preference is read once and cached, since after a switch the application
 * palette describes the program, not the desktop. applyApplicationColours() keeps the starting
 * look while dark is on and puts it back afterwards.
 */
#include "darkcolours.h"

#include "app/core/schemecolours.h"
#include "app/core/settingsstore.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <optional>

bool isDarkPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so the test splits it in the middle. The dark window colour
    // used below, 2d2d30, comes to about 46 and counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

bool desktopIsDark()
{
    static const bool dark = isDarkPalette(QApplication::palette());
    return dark;
}

bool DarkColoursOn()
{
    SettingsStore &s = SettingsStore::instance();
    // A boolean the user never set reads as empty text.
    if (!s.isSet(Setting::DarkColours))
        return desktopIsDark();
    return s.DarkColours();
}

static QPalette darkPalette()
{
    const ViewColours &c = viewColours(true);
    auto colour = [](Rgb rgb) { return QColor::fromRgb(QRgb(rgb)); };
    const QColor window(0x2d, 0x2d, 0x30), text = colour(c.text), disabled(0x80, 0x80, 0x80);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, colour(c.paper));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    // The relief shades derive from the window colour: lighter(150) raises its brightest channel
    // from 48 to 72.
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(125));
    p.setColor(QPalette::Mid, window.darker(125));
    p.setColor(QPalette::Dark, window.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, colour(c.selectionBack));
    p.setColor(QPalette::HighlightedText, colour(c.selectionFore));
    p.setColor(QPalette::Link, colour(c.link));
    p.setColor(QPalette::LinkVisited, QColor(0xc5, 0x86, 0xc0));
    // The calls above set a role for all colour groups, so these overrides for disabled widgets
    // must come after them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void applyApplicationColours(bool dark)
{
    struct Saved
    {
        QString style;
        QPalette palette;
    };
    static std::optional<Saved> saved; // set while the dark palette is on
    // Nothing to do when the wanted state is already on. Without this, a second dark call would
    // save the dark look as the one to return to.
    if (dark == saved.has_value())
        return;
    if (dark) {
        desktopIsDark(); // read before the palette changes
        // The style is kept by name because QApplication deletes the old style object when a new
        // one is set.
        saved = Saved{QApplication::style()->name(), QApplication::palette()};
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
        return;
    }
    // If no style can be created from the name, Fusion stays and only the palette goes back.
    if (QStyle *style = QStyleFactory::create(saved->style))
        QApplication::setStyle(style);
    QApplication::setPalette(saved->palette);
    saved.reset();
}
