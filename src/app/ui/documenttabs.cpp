#include "documenttabs.h"

#include "app/core/commandtable.h"
#include "app/core/filetext.h"
#include "app/core/paths.h"
#include "app/core/schemes.h"
#include "app/core/sessionlist.h"
#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "editorconfig.h"
#include "editorview.h"
#include "mainwindow.h"
#include "prompts.h"
#include "ruler.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

using FileText::sameFileKey;

DocumentTabs::DocumentTabs(TfrmMain *main) : QObject(main), m_main(main)
{
    connect(m_main->page1(), &QTabWidget::currentChanged, this, [this](int) {
        if (m_main->page1()->count() > 0)
            Page1Change();
    });
    connect(m_main, &TfrmMain::fileMenuOpening, this, [this] {
        EditorView *v = CurrentView();
        m_main->action(QStringLiteral("actFileSaveSelectionAs"))
            ->setEnabled(v && v->hasSelection());
    });
    connect(m_main, &TfrmMain::editMenuOpening, this, [this] {
        UpdateSelectionActions();
        if (EditorView *v = CurrentView()) {
            m_main->action(QStringLiteral("actUndo"))
                ->setEnabled(!v->isReadOnly() && v->canUndoEdit());
            m_main->action(QStringLiteral("actRedo"))
                ->setEnabled(!v->isReadOnly() && v->canRedoEdit());
        }
    });
    connect(m_main, &TfrmMain::textMenuOpening, this, [this] {
        if (EditorView *v = CurrentView())
            m_main->action(QStringLiteral("actToggleWordWrap"))->setChecked(v->wordWrap());
    });
    connect(m_main, &TfrmMain::applicationActivated, this, &DocumentTabs::CheckExternalChanges);
    connect(m_main, &TfrmMain::autosaveDue, this, &DocumentTabs::autosave);
    registerCommands();
}

void DocumentTabs::registerCommands()
{
    CommandSet &c = m_main->commands();
    c.bind(QStringLiteral("actFileNew"), [this] {
        ++m_main->UntitledCounter;
        OpenDocument(QStringLiteral("Untitled%1").arg(m_main->UntitledCounter), true, false);
        UpdateStatusBar();
    });
    c.bind(QStringLiteral("actFileClose"), [this] { CloseDocument(false, true); });
    c.bind(QStringLiteral("actFileCloseAll"), [this] { CloseAllDocuments(true); });
    c.bind(QStringLiteral("actFileSave"), [this] {
        if (EditorView *v = CurrentView())
            SaveDocument(v, false, false);
    });
    c.bind(QStringLiteral("actFileSaveAs"), [this] {
        if (EditorView *v = CurrentView())
            SaveDocumentAs(v, false);
    });
    c.bind(QStringLiteral("actFileSaveAll"), [this] {
        for (DocumentTab *t : tabs())
            if (t->view1()->isModified() && !SaveDocument(t->view1(), false, true))
                return; // a failed save stops Save All
        if (m_current)
            updateCaptions(m_current); // the caption follows the document, whatever its name
    });
    c.bind(QStringLiteral("actNextWindow"), [this] { nextWindow(1); });
    c.bind(QStringLiteral("actPreviousWindow"), [this] { nextWindow(-1); });
    c.bind(QStringLiteral("actWindowList"), [this] { showWindowList(); });
    c.bind(QStringLiteral("actSplitHorizontal"), [this] { SplitView(QLatin1Char('H')); });
    c.bind(QStringLiteral("actSplitVertical"), [this] { SplitView(QLatin1Char('V')); });
    c.bind(QStringLiteral("actUnsplit"), [this] { SplitView(QLatin1Char('U')); });
    auto toggle = [this, &c](const char *name, bool ViewFlags::*flag,
                             void (EditorView::*apply)(bool)) {
        c.bind(QLatin1String(name), [this, name, flag, apply] {
            bool &on = m_main->viewFlags.*flag;
            on = !on;
            m_main->action(QLatin1String(name))->setChecked(on);
            if (apply)
                forEachView([&](EditorView *v) { (v->*apply)(on); });
            else
                for (DocumentTab *t : tabs())
                    t->rulerPanel()->setVisible(on);
        });
    };
    toggle("actViewLineNumbers", &ViewFlags::lineNumbers, &EditorView::setLineNumbersShown);
    toggle("actViewBookmarkNumbers", &ViewFlags::bookmarkNumbers, &EditorView::setGutterShown);
    toggle("actViewSpaces", &ViewFlags::spaces, &EditorView::setSpecialSymbolsShown);
    toggle("actViewRightMargin", &ViewFlags::rightMargin, &EditorView::showRightMarginLine);
    toggle("actViewRuler", &ViewFlags::ruler, nullptr);
    c.bind(QStringLiteral("actToggleWordWrap"), [this] {
        EditorView *v = CurrentView();
        if (!v)
            return;
        v->setWordWrap(!v->wordWrap());
        m_main->action(QStringLiteral("actToggleWordWrap"))->setChecked(v->wordWrap());
    });
    c.bind(QStringLiteral("actToggleInsertMode"), [this] {
        m_main->OverwriteMode = !m_main->OverwriteMode;
        for (DocumentTab *t : tabs()) {
            t->view1()->setOverwrite(m_main->OverwriteMode);
            if (t->view2())
                t->view2()->setOverwrite(m_main->OverwriteMode);
        }
        m_main->statusPanel(3)->setText(m_main->OverwriteMode ? QStringLiteral(" OVR")
                                                              : QStringLiteral(" INS"));
    });
}

EditorView *DocumentTabs::CurrentView() const
{
    return m_current ? m_current->view1() : nullptr;
}
EditorView *DocumentTabs::SecondView() const
{
    return m_current ? m_current->view2() : nullptr;
}
QString DocumentTabs::CurrentSuffix() const
{
    return m_current ? m_current->suffix() : QString();
}
int DocumentTabs::documentCount() const
{
    return m_main->page1()->count();
}

QList<DocumentTab *> DocumentTabs::tabsInCreationOrder() const
{
    // By the tab counter's number: past 9999 the suffix grows a digit, so text order fails.
    QList<DocumentTab *> out = tabs();
    std::stable_sort(out.begin(), out.end(), [](DocumentTab *a, DocumentTab *b) {
        return a->suffix().toInt() < b->suffix().toInt();
    });
    return out;
}

QList<DocumentTab *> DocumentTabs::tabs() const
{
    QList<DocumentTab *> out;
    QTabWidget *p = m_main->page1();
    for (int i = 0; i < p->count(); ++i)
        out << static_cast<DocumentTab *>(p->widget(i));
    return out;
}

DocumentTab *DocumentTabs::tabOf(const EditorView *view) const
{
    for (DocumentTab *t : tabs())
        if (t->view1() == view || t->view2() == view)
            return t;
    return nullptr;
}

DocumentTab *DocumentTabs::tabNamed(const QString &name) const
{
    for (DocumentTab *t : tabs())
        if (FileNameOfTab(t) == name)
            return t;
    return nullptr;
}

bool DocumentTabs::isFileOpen(const QString &name) const
{
    const QString key = sameFileKey(name);
    for (DocumentTab *t : tabs())
        if (t->kind() != DocumentTab::New && sameFileKey(t->fileName()) == key)
            return true;
    return false;
}

QString DocumentTabs::tabCaption(const DocumentTab *tab) const
{
    QString name = tab->fileName();
    if (!settings().boolValue(QStringLiteral("FullPathOnTabs")) && tab->kind() != DocumentTab::New)
        name = QFileInfo(name).fileName();
    return tab->marked() ? name + QLatin1String(" *") : name;
}

void DocumentTabs::updateCaptions(DocumentTab *tab)
{
    const int i = m_main->page1()->indexOf(tab);
    if (i >= 0) {
        m_main->page1()->setTabText(i,
                                    tabCaption(tab).replace(QLatin1Char('&'), QLatin1String("&&")));
        m_main->page1()->setTabToolTip(i, tab->fileName());
    }
    if (tab == m_current)
        m_main->setWindowTitle(m_main->BaseCaption + QLatin1String(" - ") + tab->fileName() +
                               (tab->marked() ? QLatin1String(" *") : QString()));
}

void DocumentTabs::configureView(EditorView *view)
{
    ConfigureView(view, currentViewSetup(m_main->fonts, m_main->viewFlags, m_main->ColumnBlockMode,
                                         m_main->OverwriteMode));
    view->setWordWrap(settings().boolValue(QStringLiteral("WordWrapOn")));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // The window's shortcuts, and Ctrl, Ctrl+Shift and Ctrl+Alt with the codes 48 to 93 and F3,
    // reach the window's commands rather than the view.
    QList<QKeySequence> keys = m_main->commands().shortcuts();
    keys << QKeySequence(Qt::Key_Insert) << QKeySequence(Qt::Key_F3);
    for (int code = 48; code <= 93; ++code)
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier,
              Qt::ControlModifier | Qt::AltModifier})
            keys << QKeySequence(QKeyCombination(mods, Qt::Key(code)));
    view->releaseKeys(keys);
}

void DocumentTabs::forEachView(const std::function<void(EditorView *)> &fn) const
{
    for (DocumentTab *t : tabs()) {
        fn(t->view1());
        if (t->view2())
            fn(t->view2());
    }
}

void DocumentTabs::SelectSyntaxScheme(DocumentTab *tab)
{
    QMap<int, QString> keywords;
    auto lexerFor = [&]() -> QsciLexer * {
        if (!settings().boolValue(QStringLiteral("SyntaxHighlighting")) ||
            tab->kind() != DocumentTab::Regular || tab->property("noStyling").toBool())
            return nullptr;
        const QString name = m_main->syntaxTable.schemeFor(tab->fileName());
        // Read from disk at every activation, so an edited scheme shows at once.
        const std::optional<Scheme> scheme =
            loadScheme(Paths::dataFile(QStringLiteral("SYNTAX/") + name + QStringLiteral(".SYN")));
        if (!scheme)
            return nullptr;
        keywords = scheme->keywords;
        return makeLexer(*scheme, m_main->fonts.screen, m_main->fonts.screenColor);
    };
    tab->view1()->setSyntaxLexer(lexerFor(), keywords);
    if (tab->view2())
        tab->view2()->setSyntaxLexer(lexerFor(), keywords);
}

void DocumentTabs::wireView(DocumentTab *tab, EditorView *view)
{
    connect(view, &EditorView::changed, this, [this, view] {
        if (tabOf(view) == m_current)
            MemoChange();
    });
    connect(view, &EditorView::selectionChanged2, this, [this, view] {
        if (tabOf(view) == m_current)
            UpdateSelectionActions();
    });
    connect(view, &EditorView::stateChanged, this, [this, view] {
        if (tabOf(view) == m_current)
            UpdateStatusBar();
    });
    connect(view, &EditorView::mouseReleased, this,
            [this, view](const QPoint &pos, Qt::MouseButton b) {
                if (b == Qt::RightButton)
                    m_main->commands().textMenu()->popup(view->mapToGlobal(pos));
            });
    Q_UNUSED(tab);
}

DocumentTab *DocumentTabs::createTab(const QString &name, DocumentTab::Kind kind)
{
    ++m_tabCounter;
    auto *tab = new DocumentTab(m_tabCounter, name, kind);
    configureView(tab->view1());
    tab->rulerPanel()->setVisible(m_main->viewFlags.ruler);
    tab->ruler()->setScreenFont(tab->view1()->font());
    connect(tab, &DocumentTab::secondViewCreated, this, [this, tab](EditorView *v) {
        configureView(v);
        v->setWordWrap(tab->view1()->wordWrap());
        if (tab->kind() == DocumentTab::Regular)
            SelectSyntaxScheme(tab);
        v->setScrollRangeColumns(tab->view1()->scrollRangeColumns());
        wireView(tab, v);
    });
    return tab;
}

bool DocumentTabs::loadInto(DocumentTab *tab, const QString &name, bool forceReadOnly)
{
    // Only regular files: a FIFO or device would block or never end, a folder is no text.
    if (!QFileInfo(name).isFile())
        return false;
    const std::optional<bool> text = FileText::IsTextFile(name);
    if (!text)
        return false;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    EditorView *v = tab->view1();
    const qint64 size = f.size();
    if (*text) {
        v->setLineEnd(lineEndBytes(detectLineEnd(f.peek(64 * 1024))));
        if (!v->loadFrom(f, size))
            return false;
        QStringList first;
        for (int i = 0; i < qMin(v->lineCount(), 1000); ++i)
            first << v->line(i);
        v->setScrollRangeColumns(FileText::scrollRangeFor(first));
        v->setReadOnly(forceReadOnly || !QFileInfo(name).isWritable());
    } else {
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return false;
        v->loadBytes(FileText::binaryViewText(bytes));
        tab->setTag(bytes.size());
        tab->setKind(DocumentTab::Binary);
        v->setReadOnly(true);
    }
    if (settings().intValue(QStringLiteral("DefaultFileOpenDir")) == 0)
        m_main->LastOpenDir = QFileInfo(name).absolutePath();
    if (size > FileText::NoStylingAbove)
        tab->setProperty("noStyling", true);
    return true;
}

void DocumentTabs::showNotFound(const QString &name)
{
    const QString msg = QStringLiteral("The file ") + name + QStringLiteral(" was not found.");
    // A second start without arguments hands over "(empty)": no message for it.
    if (!msg.toUpper().contains(QLatin1String("(EMPTY)")))
        ShowAppMessage(msg, {}, {QMessageBox::Warning, QMessageBox::Ok});
}

void DocumentTabs::showUnableToOpen(const QString &name)
{
    ShowAppMessage(QStringLiteral("Unable to open file ") + name +
                       QStringLiteral(" -\nIt may be in use by another application"),
                   {}, {QMessageBox::Warning, QMessageBox::Ok});
}

bool DocumentTabs::OpenDocument(const QString &name, bool isNew, bool forceReadOnly)
{
    if (!isNew && !QFileInfo::exists(name)) {
        showNotFound(name);
        return false;
    }
    DocumentTab *tab = createTab(name, isNew ? DocumentTab::New : DocumentTab::Regular);
    if (!isNew && !loadInto(tab, name, forceReadOnly)) {
        delete tab;
        DocumentTabs::showUnableToOpen(name);
        return false;
    }
    wireView(tab, tab->view1());
    QTabWidget *p = m_main->page1();
    const int index = p->addTab(tab, QString());
    m_main->EnableDocumentActions(true);
    updateCaptions(tab);
    if (p->currentIndex() == index)
        Page1Change();
    else
        p->setCurrentIndex(index); // runs Page1Change
    m_windowList << name;
    rebuildWindowMenu();
    if (!isNew) {
        m_fileTimes.RecordFileTime(name);
        emit fileUsed(name);
    }
    return true;
}

void DocumentTabs::Page1Change()
{
    auto *tab = static_cast<DocumentTab *>(m_main->page1()->currentWidget());
    if (!tab)
        return;
    m_current = tab;
    EditorView *v = tab->view1();
    if (m_main->isVisible())
        tab->lastFocused()->setFocus();
    UpdateStatusBar();
    m_main->CurrentFileName = tab->fileName();
    updateCaptions(tab);

    const QString ext = QFileInfo(tab->fileName()).suffix().toUpper();
    CommandSet &c = m_main->commands();
    c.setEnabled(QStringLiteral("actFileViewInBrowser"),
                 ext == QLatin1String("HTM") || ext == QLatin1String("HTML"));
    const auto split = tab->split();
    c.setEnabled(QStringLiteral("actSplitHorizontal"), split != DocumentTab::Split::Horizontal);
    c.setEnabled(QStringLiteral("actSplitVertical"), split != DocumentTab::Split::Vertical);
    c.setEnabled(QStringLiteral("actUnsplit"), split != DocumentTab::Split::None);
    const bool binary = tab->kind() == DocumentTab::Binary;
    m_main->EnableEditingActions(!v->isReadOnly(), binary);
    UpdateSelectionActions();
    c.setEnabled(QStringLiteral("actFileSaveCopyAs"), tab->kind() != DocumentTab::New);
    c.setEnabled(QStringLiteral("actFileProperties"), tab->kind() != DocumentTab::New);
    const bool deletable = tab->kind() == DocumentTab::Regular && !v->isReadOnly();
    c.setEnabled(QStringLiteral("actFileDelete"), deletable);
    c.setEnabled(QStringLiteral("actFileReload"), deletable);
    for (const char *n : {"actConvertToHTML", "actFileExportToPDF", "actFileExportToRTF"})
        c.setEnabled(QLatin1String(n), !binary);
    m_main->statusPanel(4)->setText((binary ? QStringLiteral("Binary file -") : QString()) +
                                    (v->isReadOnly() ? QStringLiteral(" Read-only") : QString()));
    if (tab->kind() == DocumentTab::Regular)
        SelectSyntaxScheme(tab);
    if (tab->kind() == DocumentTab::Regular &&
        settings().intValue(QStringLiteral("DefaultFileOpenDir")) == 1) {
        const QString dir = QFileInfo(tab->fileName()).absolutePath();
        if (QFileInfo(dir).isDir())
            m_main->LastOpenDir = dir;
    }
    bool two = false;
    for (DocumentTab *t : tabs())
        two = two || t->fileName() != m_main->CurrentFileName;
    c.setEnabled(QStringLiteral("actFileCompare"), two);
    emit m_main->currentDocumentChanged();
}

void DocumentTabs::UpdateStatusBar()
{
    DocumentTab *tab = m_current;
    if (!tab)
        return;
    EditorView *v = tab->view1();
    if (tab->kind() == DocumentTab::Binary) {
        m_main->statusPanel(1)->setText(
            QStringLiteral(" Position %1").arg(v->caretLine() * 80 + v->caretColumn()));
        m_main->statusPanel(2)->setText(QStringLiteral(" Chars: %1").arg(tab->tag()));
    } else {
        m_main->statusPanel(1)->setText(
            QStringLiteral(" Line %1, Col %2").arg(v->caretLine() + 1).arg(v->caretColumn() + 1));
        m_main->statusPanel(2)->setText(QStringLiteral(" Lines: %1").arg(v->lineCount()));
    }
    tab->ruler()->setStart(v->leftColumn() / 10);
    tab->ruler()->setTextOffset(v->textOffset());
}

void DocumentTabs::UpdateSelectionActions()
{
    EditorView *v = CurrentView();
    if (!v)
        return;
    CommandSet &c = m_main->commands();
    const bool sel = v->hasSelection();
    if (v->isReadOnly()) {
        c.setEnabled(QStringLiteral("actUndo"), false);
        c.setEnabled(QStringLiteral("actRedo"), false);
        c.setEnabled(QStringLiteral("actCut"), false);
    } else {
        c.setEnabled(QStringLiteral("actCut"), sel);
    }
    c.setEnabled(QStringLiteral("actCutAppend"), c.action(QStringLiteral("actCut"))->isEnabled());
    c.setEnabled(QStringLiteral("actCopy"), sel);
    for (const char *n : {"actCopyAppend", "actIndent", "actUnindent"})
        c.setEnabled(QLatin1String(n), sel);
}

void DocumentTabs::MemoChange()
{
    if (SuppressChangeMark || !m_current || m_current->marked())
        return;
    m_current->setMarked(true);
    updateCaptions(m_current);
}

void DocumentTabs::markSaved(DocumentTab *tab)
{
    tab->view1()->setModified(false);
    tab->setMarked(false);
    updateCaptions(tab);
}

void DocumentTabs::SplitView(QChar how)
{
    DocumentTab *tab = m_current;
    if (!tab)
        return;
    if (how == QLatin1Char('U'))
        tab->unsplit();
    else
        tab->splitView(how == QLatin1Char('H') ? DocumentTab::Split::Horizontal
                                               : DocumentTab::Split::Vertical);
    const auto split = tab->split();
    CommandSet &c = m_main->commands();
    c.setEnabled(QStringLiteral("actSplitHorizontal"), split != DocumentTab::Split::Horizontal);
    c.setEnabled(QStringLiteral("actSplitVertical"), split != DocumentTab::Split::Vertical);
    c.setEnabled(QStringLiteral("actUnsplit"), split != DocumentTab::Split::None);
}

void DocumentTabs::nextWindow(int step)
{
    QTabWidget *p = m_main->page1();
    const int n = p->count();
    if (n == 0)
        return;
    p->setCurrentIndex(((p->currentIndex() + step) % n + n) % n);
    Page1Change();
}

void DocumentTabs::activate(DocumentTab *tab)
{
    m_main->page1()->setCurrentWidget(tab);
    Page1Change();
}

void DocumentTabs::rebuildWindowMenu()
{
    QMenu *menu = m_main->commands().menu(Menu::Window);
    qDeleteAll(m_windowActions);
    m_windowActions.clear();
    if (m_windowList.isEmpty())
        return;
    m_windowActions << menu->addSeparator();
    for (const QString &name : m_windowList.mid(0, 100)) {
        QAction *a = menu->addAction(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setObjectName(QStringLiteral("MRU2Item"));
        connect(a, &QAction::triggered, this, [this, name] {
            if (DocumentTab *t = tabNamed(name))
                activate(t);
        });
        m_windowActions << a;
    }
}

void DocumentTabs::showWindowList()
{
    QDialog dlg(m_main);
    dlg.setObjectName(QStringLiteral("frmWindowList"));
    dlg.setWindowTitle(QStringLiteral("Select File"));
    dlg.setSizeGripEnabled(true);
    auto *list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstFiles"));
    // The tabs' names in the order the tabs were made.
    const QList<DocumentTab *> byCreation = tabsInCreationOrder();
    for (DocumentTab *t : byCreation)
        list->addItem(t->fileName());
    auto *select = new QPushButton(QStringLiteral("&Select"), &dlg);
    select->setObjectName(QStringLiteral("cmdSelect"));
    auto *sort = new QPushButton(QStringLiteral("S&ort"), &dlg);
    sort->setObjectName(QStringLiteral("cmdSort"));
    auto *close = new QPushButton(QStringLiteral("&Close"), &dlg);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addSpacing(10);
    buttons->addWidget(sort);
    buttons->addSpacing(10);
    buttons->addWidget(close);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(list);
    layout->addLayout(buttons);
    auto choose = [&] {
        if (QListWidgetItem *it = list->currentItem())
            if (DocumentTab *t = tabNamed(it->text()))
                activate(t);
        dlg.accept();
    };
    connect(select, &QPushButton::clicked, &dlg, choose);
    connect(list, &QListWidget::itemDoubleClicked, &dlg, choose);
    connect(sort, &QPushButton::clicked, list, [list] { list->sortItems(); });
    connect(close, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.resize(420, 300);
    prompts().execDialog(&dlg);
}

// Written beside the target and renamed over it: a failed write leaves the old file whole.
static bool saveAtomically(const QString &name, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || !write(f) || !f.commit()) {
        ShowError(QStringLiteral("Unable to save file ") + name + QStringLiteral(" -\n") +
                  f.errorString());
        return false;
    }
    return true;
}

bool DocumentTabs::writeFile(const QString &name, const QByteArray &bytes)
{
    return saveAtomically(name, [&](QIODevice &d) { return d.write(bytes) == bytes.size(); });
}

bool DocumentTabs::writeFile(const QString &name, const EditorView *view)
{
    return saveAtomically(name, [view](QIODevice &d) { return view->writeTo(d); });
}

bool DocumentTabs::writeBackup(const QString &name)
{
    QFile in(name);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray old = in.readAll();
    QSaveFile out(FileText::backupName(name));
    return out.open(QIODevice::WriteOnly) && out.write(old) == old.size() && out.commit();
}

bool DocumentTabs::SaveDocumentAs(EditorView *view, bool quiet)
{
    DocumentTab *tab = tabOf(view);
    if (!tab)
        return false;
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::SaveFile;
    req.caption = QStringLiteral("Save As");
    req.directory = tab->kind() == DocumentTab::New
                        ? m_main->LastOpenDir + QLatin1Char('/') + tab->fileName()
                        : tab->fileName();
    const FileDialogResult r = prompts().fileDialog(req);
    if (r.files.isEmpty())
        return false;
    const QString name = r.files.first();
    for (DocumentTab *t : tabs())
        if (t != tab && FileText::sameFile(FileNameOfTab(t), name)) {
            ShowError(QStringLiteral(
                "The file cannot be saved under the name of a file that is already open"));
            return false;
        }
    if (!writeFile(name, tab->view1()))
        return false;
    m_fileTimes.ForgetFileTime(tab->fileName());
    m_fileTimes.RecordFileTime(name);
    m_windowList.replace(m_windowList.indexOf(tab->fileName()), name);
    rebuildWindowMenu();
    tab->setFileName(name);
    emit fileUsed(name);
    tab->setKind(DocumentTab::Regular);
    tab->view1()->setReadOnly(false);
    markSaved(tab);
    if (!quiet && tab == m_current)
        Page1Change();
    return true;
}

bool DocumentTabs::SaveDocument(EditorView *view, bool autosave, bool quiet)
{
    DocumentTab *tab = tabOf(view);
    if (!tab)
        return false;
    if (tab->kind() != DocumentTab::Regular)
        return SaveDocumentAs(view, quiet);
    const QString name = tab->fileName();
    if (settings().boolValue(QStringLiteral("BackupFiles")) && QFileInfo::exists(name)) {
        const QString bak = FileText::backupName(name);
        if (!(autosave && QFileInfo::exists(bak)))
            writeBackup(name);
    }
    if (!writeFile(name, tab->view1()))
        return false;
    m_fileTimes.UpdateFileTime(name);
    markSaved(tab);
    emit fileUsed(name);
    return true;
}

bool DocumentTabs::CloseDocument(bool force, bool minimizeWhenLast)
{
    DocumentTab *tab = m_current;
    if (!tab)
        return true;
    EditorView *v = tab->view1();
    if (!force && tab->kind() != DocumentTab::Binary && v->isModified()) {
        const auto answer = ShowAppMessage(
            QStringLiteral("Save changes to ") + FileNameOfTab(tab) + QStringLiteral("?"), {},
            {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
             QMessageBox::NoButton});
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes && !SaveDocument(v, false, true))
            return false; // a save that fails keeps the document
    }
    QTabWidget *p = m_main->page1();
    p->setUpdatesEnabled(false);
    m_windowList.removeOne(tab->fileName());
    rebuildWindowMenu();
    if (tab->kind() != DocumentTab::New)
        m_fileTimes.ForgetFileTime(tab->fileName());
    p->removeTab(p->indexOf(tab));
    m_current = nullptr;
    delete tab;
    if (p->count() > 0) {
        p->setCurrentIndex(p->count() - 1);
        Page1Change();
    } else {
        noDocumentLeft();
        if (minimizeWhenLast && settings().boolValue(QStringLiteral("MinimizeWhenLastFileClosed")))
            m_main->showMinimized();
    }
    p->setUpdatesEnabled(true);
    return true;
}

void DocumentTabs::noDocumentLeft()
{
    m_main->setWindowTitle(m_main->BaseCaption);
    for (int i : {0, 1, 2, 4})
        m_main->statusPanel(i)->clear();
    m_main->CurrentFileName.clear();
    m_main->EnableDocumentActions(false);
    emit m_main->currentDocumentChanged();
}

bool DocumentTabs::CloseAllDocuments(bool minimizeWhenLast)
{
    if (!CloseDocument(false, false))
        return false;
    QTabWidget *p = m_main->page1();
    while (p->count() > 0) {
        QSignalBlocker block(p);
        p->setCurrentIndex(0);
        m_current = static_cast<DocumentTab *>(p->widget(0));
        if (!CloseDocument(false, false))
            return false;
    }
    noDocumentLeft();
    // Close All from the menu minimizes like Close; at shutdown nothing is minimized.
    if (minimizeWhenLast && settings().boolValue(QStringLiteral("MinimizeWhenLastFileClosed")))
        m_main->showMinimized();
    return true;
}

bool DocumentTabs::reloadFromDisk(DocumentTab *tab)
{
    const QString name = tab->fileName();
    QFile f(name);
    if (!QFileInfo(name).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    EditorView *v = tab->view1();
    const int line = v->caretLine();
    const bool readOnly = v->isReadOnly();
    SuppressChangeMark = true;
    bool ok;
    if (tab->kind() == DocumentTab::Binary) {
        const QByteArray bytes = f.readAll();
        ok = f.error() == QFileDevice::NoError;
        if (ok) {
            v->loadBytes(FileText::binaryViewText(bytes));
            tab->setTag(bytes.size());
        }
    } else {
        v->setLineEnd(lineEndBytes(detectLineEnd(f.peek(64 * 1024))));
        ok = v->loadFrom(f, f.size());
    }
    SuppressChangeMark = false;
    v->setReadOnly(readOnly);
    v->setCaret(qMin(line, v->lineCount() - 1), 0);
    markSaved(tab);
    return ok;
}

void DocumentTabs::CheckExternalChanges()
{
    // The question itself makes the application inactive and active again: ask once.
    if (m_checking)
        return;
    m_checking = true;
    const QList<DocumentTab *> byCreation = tabsInCreationOrder();
    for (const QPointer<DocumentTab> tab : byCreation) {
        if (!tab || tab->kind() == DocumentTab::New || !m_fileTimes.isChanged(tab->fileName()))
            continue;
        const QString name = tab->fileName();
        const auto answer = ShowAppMessage(
            name + QStringLiteral(" has been changed by another application.\nDo you want to load "
                                  "the changed version?\n\nIf you answer No and then save the "
                                  "file,\nchanges made by the other application will be lost."),
            QStringLiteral("File Changed"),
            {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
        if (answer != QMessageBox::Yes || !tab)
            continue;
        if (reloadFromDisk(tab))
            m_fileTimes.UpdateFileTime(name);
    }
    m_checking = false;
}

void DocumentTabs::autosave()
{
    if (!m_main->AutosaveAllowed)
        return;
    const QList<DocumentTab *> byCreation = tabsInCreationOrder();
    for (DocumentTab *t : byCreation)
        if (t->kind() == DocumentTab::Regular && t->view1()->isModified())
            SaveDocument(t->view1(), true, true); // a failed save stays modified for the next tick
    if (m_current)
        updateCaptions(m_current); // the caption follows the document, whatever its name
}

QString DocumentTabs::BuildSessionList()
{
    QList<SessionEntry> entries;
    const QList<DocumentTab *> byCreation = tabsInCreationOrder();
    for (DocumentTab *t : byCreation) {
        if (t->kind() == DocumentTab::New)
            continue;
        EditorView *v = t->view1();
        QString flags;
        if (t->fileName() == m_main->CurrentFileName)
            flags += QLatin1Char('A');
        if (v->isReadOnly())
            flags += QLatin1Char('R');
        if (v->wordWrap())
            flags += QLatin1Char('W');
        entries << SessionEntry{t->fileName(), QString::number(v->caretLine()),
                                QString::number(v->caretColumn()), flags};
    }
    m_main->SessionListBuilt = true;
    return formatSessionList(entries);
}

void DocumentTabs::restoreSession(const QString &fileList)
{
    QString active;
    for (const SessionEntry &e : parseSessionList(fileList)) {
        if (!OpenDocument(e.fileName, false, false))
            continue;
        EditorView *v = CurrentView();
        bool ok = false;
        const int line = e.line.toInt(&ok);
        if (ok) {
            v->setCaretLine(line);
            const int col = e.column.toInt(&ok);
            if (ok)
                v->setCaretColumn(col);
        }
        if (!ok)
            continue;
        v->setReadOnly(e.readOnly());
        v->setWordWrap(e.wrap());
        if (e.active())
            active = e.fileName;
        Page1Change();
    }
    if (!active.isEmpty())
        if (DocumentTab *t = tabNamed(active))
            activate(t);
}
