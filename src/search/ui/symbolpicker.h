#pragma once

#include "app/ui/pickerbox.h"

#include <QObject>
#include <QPointer>

class Workspace;

// Go To Symbol: the functions of the current document, as the function list finds them, in
// a picker; the one taken is where the caret goes. The document is read on a worker.
class SymbolPicker : public QObject
{
    Q_OBJECT
public:
    explicit SymbolPicker(Workspace &ws);

    void show();
    PickerBox *box() const { return m_box; }

private:
    Workspace &m_ws;
    QPointer<PickerBox> m_box;
    QList<int> m_lines; // beside the box's items
};
