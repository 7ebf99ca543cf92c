/*
 * Supplies the parts that the search dialogs share. When a dialog opens, seedSearchBoxes reads the
 * shared search history and, with a document open, has seededFindText collect the editor's state,
 * from which SeedFindText picks the text; setHistoryBox then puts list and text into each box. The
 * two group builders return structs of plain pointers to widgets that belong to their Qt parent,
 * so the structs own nothing. PasteKeys works apart from these and follows the dialog's window
 * events for as long as the dialog lives.
 */
#include "searchdialog.h"

#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "search/core/findseed.h"
#include "search/core/searchhistory.h"
#include "search/core/searchoptions.h"
#include "textcmd/core/conventions.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    // A change of choice toggles two buttons, the old one off and the new one on. Passing on just
    // the second gives one signal per change: going from item 0 to item 2 emits
    // itemIndexChanged(2) alone.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
}

// Gives -1 while no item is checked, which is the state the constructor leaves.
int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

// An index without a button, such as -1, leaves the choice as it is. A new choice is announced
// through the toggle handler above; setting the current one again emits nothing.
void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *b = m_buttons->button(index))
        b->setChecked(true);
}

QString seededFindText(Workspace &ws, const QString &current)
{
    const QStringList &history = SearchHistory::shared().findTexts;
    // The history, the box's text and the setting go in first, because SeedNeedsWordAtCaret is
    // asked about this same input further down. Without a view they are all that SeedFindText
    // gets.
    FindSeedInput in;
    in.findHistory = history;
    in.currentText = current;
    in.findWordAtCursor = SettingsStore::instance().FindWordAtCursor();
    if (EditorView *v = ws.currentView()) {
        in.hasSelection = v->hasSelection();
        if (in.hasSelection) {
            const SelectionRect sel = v->selectionRect();
            const TextConventions::LineRange r = TextConventions::SelectedLineRange(
                true, sel.firstLine, sel.lastLine, sel.lastColumn, v->lineCount(),
                [v](int i) { return int(v->line(i).size()); });
            in.firstLine = r.first;
            in.lastLine = r.last;
            in.selectedText = v->selectedTextWithBreaks();
        } else if (SeedNeedsWordAtCaret(in)) {
            // The word is read by selecting it, so the caret's place is noted first and put back
            // afterwards. This branch runs only without a selection, so it replaces none of the
            // user's.
            const int line = v->caretLine(), column = v->caretColumn();
            v->selectWordAtCaret();
            in.wordAtCaret = v->selectedTextWithBreaks();
            v->setCaret(line, column);
        }
    }
    return SeedFindText(in);
}

SearchTypeGroup makeSearchTypeGroup(QWidget *parent, const QString &regexpCaption)
{
    SearchTypeGroup g;
    g.group =
        named(new QGroupBox(QCoreApplication::translate("SearchDialogs", " Search type "), parent),
              "grpSearchType");
    auto *layout = new QVBoxLayout(g.group);
    g.literal =
        named(new QRadioButton(QCoreApplication::translate("SearchDialogs", "&Literal"), g.group),
              "optLiteral");
    g.regexp = named(new QRadioButton(regexpCaption, g.group), "optRegexp");
    g.soundex =
        named(new QRadioButton(QCoreApplication::translate("SearchDialogs", "&Soundex"), g.group),
              "optSoundex");
    g.approximate = named(
        new QRadioButton(QCoreApplication::translate("SearchDialogs", "&Approximate"), g.group),
        "optApproximate");
    for (QRadioButton *b : {g.literal, g.regexp, g.soundex, g.approximate})
        layout->addWidget(b);
    g.literal->setChecked(true);
    auto *errorsRow = new QHBoxLayout;
    auto *errorsLabel =
        new QLabel(QCoreApplication::translate("SearchDialogs", "Maximum errors:"), g.group);
    g.maxErrors = named(new QSpinBox(g.group), "spnMaxErrors");
    // The range comes before the value because a spin box clamps a value to the range in force, by
    // default 0 to 99.
    g.maxErrors->setRange(SearchOptions::MinMaxErrors, SearchOptions::MaxMaxErrors);
    g.maxErrors->setValue(SearchOptions::MinMaxErrors);
    errorsLabel->setBuddy(g.maxErrors);
    errorsRow->addWidget(errorsLabel);
    errorsRow->addWidget(g.maxErrors);
    layout->addLayout(errorsRow);
    return g;
}

ReplaceTypeGroup makeReplaceTypeGroup(QWidget *parent)
{
    ReplaceTypeGroup g;
    g.group = named(
        new QGroupBox(QCoreApplication::translate("SearchDialogs", " Type of search "), parent),
        "grpSearchType");
    auto *layout = new QVBoxLayout(g.group);
    g.literal =
        named(new QRadioButton(QCoreApplication::translate("SearchDialogs", "&Literal"), g.group),
              "optLiteral");
    g.regexp =
        named(new QRadioButton(QCoreApplication::translate("SearchDialogs", "Regular e&xpression"),
                               g.group),
              "optRegexp");
    g.literal->setChecked(true);
    g.note = named(new QLabel(QStringLiteral("This option applies to the find text only. The "
                                             "replace text is always used literally."),
                              g.group),
                   "lblNote");
    // Without wrapping, the note would ask for a group as wide as its whole text.
    g.note->setWordWrap(true);
    // The list's type is spelled out because the pointers are of different widget classes, from
    // which none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{g.literal, g.regexp, g.note})
        layout->addWidget(w);
    return g;
}

void browseForFolder(QComboBox *dir)
{
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::Folder;
    req.caption = QCoreApplication::translate("SearchDialogs", "Find in Files");
    req.directory = dir->currentText();
    const FileDialogResult r = prompts().fileDialog(req);
    // A dialog that returns no folder leaves the box untouched. Only the edit text changes here,
    // not the drop-down list.
    if (!r.files.isEmpty())
        dir->setEditText(r.files.first());
}

void setHistoryBox(QComboBox *box, const QStringList &history, const QString &text)
{
    // Clearing and refilling change the current item, which would otherwise be announced to the
    // dialog's handlers.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(history);
    // The text must come last: filling an empty box selects its first item, so with history "b",
    // "a" and text "c" the box shows "b" until this line.
    box->setEditText(text);
}

void seedSearchBoxes(Workspace &ws, QComboBox *find, QComboBox *replace, QComboBox *files,
                     QComboBox *dir)
{
    const SearchHistory &h = SearchHistory::shared();
    // The find box's text is read before setHistoryBox clears it. This box must exist, as it is
    // used without a null check.
    const QString text =
        ws.currentDocument() ? seededFindText(ws, find->currentText()) : find->currentText();
    setHistoryBox(find, h.findTexts, text);
    const std::pair<QComboBox *, const QStringList *> others[] = {
        {replace, &h.replaceTexts}, {files, &h.fileMasks}, {dir, &h.directories}};
    for (const auto &[box, history] : others)
        if (box)
            setHistoryBox(box, *history, SeedFromHistory(*history));
}

void layOutWithButtons(QDialog *dialog, QWidget *controls,
                       std::initializer_list<QPushButton *> buttons)
{
    auto *layout = new QHBoxLayout(dialog);
    layout->addWidget(controls, 1);
    layout->addLayout(buttonColumn(buttons));
    // An empty list has no first element to read, so the dialog then gets no default button from
    // here.
    if (buttons.size() > 0)
        (*buttons.begin())->setDefault(true);
}

void placeAtTopRight(QDialog *dialog, const QWidget *main)
{
    // The dialog's width must be settled before this call. With the window at x 100, y 50 and 1000
    // wide, a dialog 400 wide goes to x 670, y 80.
    const QRect m = main->geometry();
    dialog->move(m.x() + m.width() - dialog->width() - 30, m.y() + 30);
}

PasteKeys::PasteKeys(Workspace &ws, QDialog *dialog)
    : QObject(dialog), m_paste(ws.commands().action(Cmd::actPaste))
{
    dialog->installEventFilter(this);
}

bool PasteKeys::eventFilter(QObject *o, QEvent *e)
{
    if (!m_paste)
        return QObject::eventFilter(o, e);
    // The flag keeps a second activation in a row from saving the already emptied shortcut over
    // the real one.
    if (e->type() == QEvent::WindowActivate && !m_taken) {
        m_shortcut = m_paste->shortcut();
        m_paste->setShortcut(QKeySequence());
        m_taken = true;
    } else if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::Hide ||
               e->type() == QEvent::Close) {
        // Closing a dialog can bring several of these events; the first gives the shortcut back
        // and the rest find nothing to do. The event itself still goes on to the dialog.
        giveBack();
    }
    return QObject::eventFilter(o, e);
}

void PasteKeys::giveBack()
{
    // Before any activation m_shortcut is empty, and restoring it would strip Paste of its keys.
    // The action may also be gone by now, which the guarded pointer shows as null.
    if (!m_taken || !m_paste)
        return;
    m_paste->setShortcut(m_shortcut);
    m_taken = false;
}
