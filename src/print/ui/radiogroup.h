#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A titled group of radio buttons with one chosen item, kept in the settings as
// "itemIndex" ("grpHeaderFooter.ItemIndex").
class PrintRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)
public:
    PrintRadioGroup(const QString &title, const QStringList &items, int columns,
                    QWidget *parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QButtonGroup *buttons() const { return m_buttons; }

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_buttons;
};
