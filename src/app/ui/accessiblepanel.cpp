/*
 * Gives marked labels an accessible name made of a fixed description and the current text. The
 * description travels as a dynamic property on the label, which the factory uses to recognise it.
 */
#include "accessiblepanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

constexpr const char *PanelNameProperty = "accessiblePanelName";

class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        // Other kinds of text, such as the description, keep Qt's own answer.
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString what = widget()->property(PanelNameProperty).toString();
        const QString shown = static_cast<const QLabel *>(widget())->text().trimmed();
        return shown.isEmpty() ? what : what + QLatin1String(": ") + shown;
    }
};

QAccessibleInterface *panelAccessible(const QString &key, QObject *o)
{
    auto *label = qobject_cast<QLabel *>(o);
    // Returning null lets Qt go on to its other factories, so unmarked labels behave as usual.
    if (key != QLatin1String("QLabel") || !label || !label->property(PanelNameProperty).isValid())
        return nullptr;
    return new PanelAccessible(label);
}

} // namespace

void setPanelAccessibleName(QLabel *label, const QString &what)
{
    // The static's initialiser runs once, so the factory is installed on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(&panelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(PanelNameProperty, what);
}
