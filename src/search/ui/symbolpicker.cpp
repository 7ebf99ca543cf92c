/*
 * Offers the functions of the current view's document in a picker and moves the caret to the one
 * taken. The box opens empty; a background job then searches a snapshot of the text, and its apply
 * step fills in the rows. m_lines grows in step with those rows, so the index the box reports also
 * finds the line.
 */
#include "symbolpicker.h"

#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/pickerbox.h"
#include "app/ui/workspace.h"
#include "outputwindow.h"

#include <memory>

SymbolPicker::SymbolPicker(Workspace &ws) : QObject(&ws), m_ws(ws) {}

void SymbolPicker::show()
{
    EditorView *v = m_ws.currentView();
    if (!v)
        return;
    if (m_box)
        m_box->close();
    m_box = new PickerBox(m_ws.window(), tr("Go To Symbol"), tr("Type part of a function's name"));
    m_box->setObjectName(QStringLiteral("SymbolPicker"));
    m_lines.clear();
    QPointer<EditorView> view = v;
    connect(m_box, &PickerBox::chosen, this, [this, view](int index) {
        if (!view || index >= m_lines.size())
            return;
        view->setCaret(std::min(m_lines[index], view->lineCount() - 1), 0);
        view->ensureCursorVisible();
        view->setFocus();
    });
    m_box->popUp();

    const OutputWindow *out = OutputWindow::of(m_ws);
    const QString pattern =
        out ? functionPatternFor(out->functionEntries, m_ws.state().CurrentFileName()) : QString();
    if (pattern.isEmpty()) {
        m_box->setStatus(tr("No functions found"));
        return;
    }
    m_box->setStatus(tr("Finding the functions..."));
    struct Scan
    {
        QByteArray text;
        QList<FunctionLine> found;
    };
    auto scan = std::make_shared<Scan>();
    // The worker reads this snapshot through the shared Scan and never touches the view.
    scan->text = v->bytes();
    LongWork::Job job;
    job.label = tr("Finding the functions");
    job.requester = m_box;
    job.compute = [scan, pattern](WorkControl &c) {
        scan->found = findFunctionLines(
            pattern, std::string_view(scan->text.constData(), size_t(scan->text.size())), &c);
        scan->text.clear();
    };
    QPointer<PickerBox> box = m_box;
    job.apply = [this, scan, box](WorkControl &) {
        if (!box)
            return;
        QList<PickerBox::Item> items;
        for (const FunctionLine &f : scan->found) {
            PickerBox::Item item;
            item.name = f.text;
            item.key = tr("line %1").arg(f.line + 1);
            items << item;
            m_lines << f.line;
        }
        box->addItems(items);
        box->setStatus(items.isEmpty() ? tr("No functions found") : QString());
    };
    LongWork &work = LongWork::of(m_ws);
    const int id = work.start(std::move(job));
    // Once the box is gone nobody can use the result, so its destruction stops the job by id.
    connect(m_box, &QObject::destroyed, &work, [&work, id] { work.stop(id); });
}
