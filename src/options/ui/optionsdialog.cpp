/*
 * Builds the options dialog in code, fills it from the settings store and writes it back when the
 * user accepts. The constructor creates the pages first, because load() fills the widgets they
 * hold. Fonts and colors are kept in members while the dialog is open, and the labels and swatches
 * just display them; store() copies them to the settings after accept() has checked the file
 * types. File associations take another path: they are added and removed at once by their own
 * buttons, so Cancel does not undo them.
 */
#include "optionsdialog.h"

#include "dialogbuttons.h"

#include "app/core/encodings.h"
#include "app/core/settingsstore.h"
#include "app/ui/editorconfig.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "options/core/associations.h"
#include "options/core/optionsdata.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace OptionsData;

// The store offers a typed accessor per option, and its own settings() gives access by key. The
// dialog uses the second for the file types and for the window placement.
static SettingsStore &settings()
{
    return SettingsStore::instance();
}

// Shared by load() and store(), so that reading and writing cannot drift apart to different keys.
static QString fileTypesKey()
{
    return QStringLiteral("frmOptions/FileTypes");
}

static QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The range is inclusive at both ends, and a spin box pulls a value set outside it to the nearest
// end.
static QSpinBox *spin(QWidget *parent, const char *name, int min, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

// A group of radio buttons; the button group gives the index of the checked one.
static QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title,
                             const QStringList &items, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    // Handed back through the reference parameter for load() and store() to use. The box owns it,
    // so it goes when the page does.
    group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i], box);
        // The id is the item's position in the list, and that number is what store() saves.
        // Reordering the captions passed in would therefore change the meaning of settings already
        // saved.
        group->addButton(r, i);
        layout->addWidget(r);
    }
    return box;
}

// Selects the button with a stored index, falling back to the first when no button has that id.
// With three styles, a stored 7 selects style 0 instead of leaving the group with nothing checked.
static void checkIndex(QButtonGroup *group, int index)
{
    if (QAbstractButton *b = group->button(index))
        b->setChecked(true);
    else if (QAbstractButton *first = group->button(0))
        first->setChecked(true);
}

// The order matters: pages are built before load() touches their widgets, and pageChanged is
// connected after the tabs are added, so that adding the first tab does not trigger it. The
// placement is restored last, once the dialog has its full contents.
TfrmOptions::TfrmOptions(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Options"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(tr("Options pages"));
    // The pages are created without a parent; adding them to the tab widget gives them one, which
    // then deletes them.
    PageControl1->addTab(buildGeneral(), tr("General"));
    // The doubled "&" shows as a single one; a lone "&" would mark a shortcut letter.
    PageControl1->addTab(buildFonts(), tr("Fonts && Colors"));
    PageControl1->addTab(buildAssociations(), tr("File Associations"));
    PageControl1->addTab(buildFileTypes(), tr("File Types"));
    layout->addWidget(PageControl1);

    const DialogButtons okCancelHelp = addDialogButtons(this, layout, m_ws, HelpContext);
    btnOK = okCancelHelp.ok;
    btnCancel = okCancelHelp.cancel;
    btnHelp = okCancelHelp.help;
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmOptions::pageChanged);

    load();
    FormSettings::restorePlacement(this, FormSettings::Position, settings().settings());
}

TfrmOptions::~TfrmOptions() = default;

// Lays the page out in two columns, with the general, saving and editing switches on the left and
// the directory, tab and indentation options on the right. It sets no values: load() does that for
// the whole dialog later. A new option needs its widget here, a line in load() and a line in
// store().
QWidget *TfrmOptions::buildGeneral()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabGeneral"));
    auto *grid = new QGridLayout(page);

    auto *left = new QVBoxLayout;
    chkBackupFiles = check(page, "chkBackupFiles", tr("Backup files before saving"));
    left->addWidget(chkBackupFiles);
    auto *backupNote = new QLabel(tr("Backup file will be saved in the same directory\n"
                                     "as the original with '.BAK' added to the name."),
                                  page);
    backupNote->setIndent(20);
    left->addWidget(backupNote);
    auto *autosaveRow = new QHBoxLayout;
    // Minutes, up to 3000, which is 50 hours; 0 is a valid value and stands for no automatic
    // saving.
    spnAutosave = spin(page, "spnAutosave", 0, 3000);
    autosaveRow->addWidget(spnAutosave);
    auto *autosaveLabel =
        new QLabel(tr("Autosave interval in minutes\n(0 for no automatic save)"), page);
    autosaveLabel->setBuddy(spnAutosave);
    autosaveRow->addWidget(autosaveLabel);
    autosaveRow->addStretch();
    left->addLayout(autosaveRow);
    // The encoding of a file that has no BOM and is not valid UTF-8: one of the legacy
    // encodings, or "Detect" to guess each file's from its bytes.
    auto *legacyRow = new QHBoxLayout;
    cboLegacyEncoding = new QComboBox(page);
    cboLegacyEncoding->setObjectName(QStringLiteral("cboLegacyEncoding"));
    // Filtering by isLegacy keeps the other encodings out of the choice. The entries are the same
    // texts that load() selects by and store() saves, so they must stay the names Encodings gives.
    for (const Encodings::Encoding e : Encodings::all())
        if (Encodings::isLegacy(e))
            cboLegacyEncoding->addItem(Encodings::name(e));
    cboLegacyEncoding->addItem(Encodings::detectSetting());
    auto *legacyLabel = new QLabel(tr("Encoding of files that are not UTF-8"), page);
    legacyLabel->setBuddy(cboLegacyEncoding);
    legacyRow->addWidget(cboLegacyEncoding);
    legacyRow->addWidget(legacyLabel);
    legacyRow->addStretch();
    left->addLayout(legacyRow);
    chkReloadOpenFiles = check(page, "chkReloadOpenFiles", tr("Reload open files at startup"));
    chkWordWrap = check(page, "chkWordWrap", tr("Open files with word wrap on"));
    chkMinimizeWhenLastFileClosed =
        check(page, "chkMinimizeWhenLastFileClosed", tr("Minimize when last file is closed"));
    chkMinimizeToTray = check(page, "chkMinimizeToTray", tr("Minimize to system tray"));
    chkStayOnTop = check(page, "chkStayOnTop", tr("Always stay on top"));
    for (QWidget *w :
         {static_cast<QWidget *>(chkReloadOpenFiles), static_cast<QWidget *>(chkWordWrap),
          static_cast<QWidget *>(chkMinimizeWhenLastFileClosed),
          static_cast<QWidget *>(chkMinimizeToTray), static_cast<QWidget *>(chkStayOnTop)})
        left->addWidget(w);
    auto *topNote = new QLabel(tr("(Takes effect next time program is started)"), page);
    topNote->setIndent(20);
    left->addWidget(topNote);
    chkSyntaxHighlighting = check(page, "chkSyntaxHighlighting", tr("Use syntax highlighting"));
    chkHighlightURL = check(page, "chkHighlightURL", tr("Highlight URLs and e-mail addresses"));
    chkPersistentBlocks = check(page, "chkPersistentBlocks", tr("Persistent blocks"));
    chkOverwriteBlocks = check(page, "chkOverwriteBlocks", tr("Overwrite blocks"));
    chkFindWordAtCursor =
        check(page, "chkFindWordAtCursor", tr("Find/replace dialogs default to word under cursor"));
    chkMarkWordAtCursor =
        check(page, "chkMarkWordAtCursor", tr("Mark other occurrences of the word under cursor"));
    chkMarkTrailingBlanks =
        check(page, "chkMarkTrailingBlanks", tr("Mark spaces and tabs at line ends"));
    chkAutoCompleteWords =
        check(page, "chkAutoCompleteWords", tr("Show completions after three typed letters"));
    chkChangeMarks = check(page, "chkChangeMarks", tr("Mark lines changed since the last commit"));
    chkChangeMarksAgainstHead = check(page, "chkChangeMarksAgainstHead",
                                      tr("Mark staged changes too (compare with the last commit)"));
    chkChangeMarksAgainstHead->setContentsMargins(20, 0, 0, 0);
    chkUseLanguageServers = check(page, "chkUseLanguageServers",
                                  tr("Use language servers (diagnostics, go to definition)"));
    for (QWidget *w :
         {static_cast<QWidget *>(chkSyntaxHighlighting), static_cast<QWidget *>(chkHighlightURL),
          static_cast<QWidget *>(chkPersistentBlocks), static_cast<QWidget *>(chkOverwriteBlocks),
          static_cast<QWidget *>(chkFindWordAtCursor), static_cast<QWidget *>(chkMarkWordAtCursor),
          static_cast<QWidget *>(chkMarkTrailingBlanks),
          static_cast<QWidget *>(chkAutoCompleteWords), static_cast<QWidget *>(chkChangeMarks),
          static_cast<QWidget *>(chkChangeMarksAgainstHead),
          static_cast<QWidget *>(chkUseLanguageServers)})
        left->addWidget(w);
    left->addStretch();
    grid->addLayout(left, 0, 0);

    auto *right = new QVBoxLayout;
    // The captions' order fixes the saved numbers: 0 is the last open file's directory, 1 the
    // active file's.
    grpDefaultFileOpenDir =
        radioGroup(page, "grpDefaultFileOpenDir", tr(" Default directory for file open"),
                   {tr("Directory of last open file"), tr("Directory of currently active file")},
                   defaultFileOpenDir);
    right->addWidget(grpDefaultFileOpenDir);
    auto *tabsBox = new QGroupBox(tr(" File name tabs "), page);
    tabsBox->setObjectName(QStringLiteral("grpFileNameTabs"));
    auto *tabsLayout = new QVBoxLayout(tabsBox);
    // Saved by position as well: 0 for tabs, 1 for buttons, 2 for flat buttons.
    optTabStyle = radioGroup(tabsBox, "optTabStyle", tr(" Style "),
                             {tr("Tabs"), tr("Buttons"), tr("Flat Buttons")}, tabStyle);
    tabsLayout->addWidget(optTabStyle);
    chkFullPathOnTabs = check(tabsBox, "chkFullPathOnTabs", tr("Show full path names"));
    chkStackedTabs = check(tabsBox, "chkStackedTabs", tr("Stack tabs if too many for one line"));
    tabsLayout->addWidget(chkFullPathOnTabs);
    tabsLayout->addWidget(chkStackedTabs);
    right->addWidget(tabsBox);
    chkReplaceTabs = check(page, "chkReplaceTabs", tr("Replace tabs with spaces"));
    right->addWidget(chkReplaceTabs);
    auto *numbers = new QGridLayout;
    // Starting at 1 rules out a tab of no width, so a 0 in the settings shows as 1.
    spnSpacesInTab = spin(page, "spnSpacesInTab", 1, 16);
    spnIndentSpaces = spin(page, "spnIndentSpaces", 1, 16);
    numbers->addWidget(spnSpacesInTab, 0, 0);
    auto *spacesLabel = new QLabel(tr("Number of spaces per tab"), page);
    spacesLabel->setBuddy(spnSpacesInTab);
    numbers->addWidget(spacesLabel, 0, 1);
    chkAutoIndent = check(page, "chkAutoIndent", tr("Auto-indent to match last line"));
    numbers->addWidget(chkAutoIndent, 1, 0, 1, 2);
    numbers->addWidget(spnIndentSpaces, 2, 0);
    auto *indentLabel = new QLabel(tr("Indent/unindent spaces"), page);
    indentLabel->setBuddy(spnIndentSpaces);
    numbers->addWidget(indentLabel, 2, 1);
    numbers->setColumnStretch(1, 1);
    right->addLayout(numbers);
    right->addStretch();
    grid->addLayout(right, 0, 1);
    return page;
}

// Makes a label that serves as a color sample. setSwatch() later sets its palette, with the
// caption drawn in a contrasting color on top.
static QLabel *swatch(QWidget *parent, const char *name)
{
    auto *l =
        new QLabel(QCoreApplication::translate("TfrmOptions", "Current background color"), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setMinimumSize(170, 28);
    // A label does not paint its Window color by itself as a child widget; without this the sample
    // would show the page behind it.
    l->setAutoFillBackground(true);
    return l;
}

// Builds the two font rows, the background sample and the line highlight group, then connects
// their buttons. The handlers change the dialog's working copies and what is shown on this page,
// so nothing chosen here reaches the settings before store() runs.
QWidget *TfrmOptions::buildFonts()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabFonts"));
    auto *layout = new QVBoxLayout(page);
    // Builds one row and assigns its three widgets to the members passed by reference. The members
    // have to be set this way before the connections further down use them.
    const auto fontRow = [&](const QString &title, QLabel *&label, QPushButton *&change,
                             QPushButton *&color, const char *labelName, const char *changeName,
                             const char *colorName) {
        auto *box = new QGroupBox(title, page);
        auto *row = new QHBoxLayout(box);
        label = new QLabel(box);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumWidth(260);
        change = button(box, changeName, tr("Change"));
        color = button(box, colorName, tr("Colo&r"));
        row->addWidget(label, 1);
        row->addWidget(change);
        row->addWidget(color);
        layout->addWidget(box);
    };
    fontRow(tr(" Screen font "), lblScreenFont, btnScreenFont, btnScreenFontColor, "lblScreenFont",
            "btnScreenFont", "btnScreenFontColor");
    fontRow(tr(" Printer font "), lblPrinterFont, btnPrinterFont, btnPrinterFontColor,
            "lblPrinterFont", "btnPrinterFont", "btnPrinterFontColor");
    layout->addWidget(new QLabel(tr("For screen fonts, only monospaced (fixed-pitch) fonts can \n"
                                    "be selected. In addition, bold and italic styles are not \n"
                                    "supported for screen fonts and will be ignored if selected."),
                                 page));

    auto *colors = new QHBoxLayout;
    auto *back = new QGroupBox(tr(" Editor background color "), page);
    auto *backLayout = new QVBoxLayout(back);
    shpBackground = swatch(back, "shpBackground");
    btnBackground = button(back, "btnBackground", tr("Select"));
    backLayout->addWidget(shpBackground);
    backLayout->addWidget(btnBackground, 0, Qt::AlignLeft);
    backLayout->addStretch();
    colors->addWidget(back);
    auto *high = new QGroupBox(tr(" Highlight current line "), page);
    auto *highLayout = new QHBoxLayout(high);
    // The positions are the saved highlight type: 0 for none, 1 for a background color, 2 for an
    // outline. The title is empty because the surrounding box already carries one.
    grpHighlight =
        radioGroup(high, "grpHighlight", QString(),
                   {tr("No highlight"), tr("Background color"), tr("Outline")}, highlightType);
    grpHighlight->setFlat(true);
    highLayout->addWidget(grpHighlight);
    auto *highRight = new QVBoxLayout;
    shpHighlight = swatch(high, "shpHighlight");
    btnHighlight = button(high, "btnHighlight", tr("Select"));
    highRight->addWidget(shpHighlight);
    highRight->addWidget(btnHighlight, 0, Qt::AlignLeft);
    highRight->addStretch();
    highLayout->addLayout(highRight);
    colors->addWidget(high);
    layout->addLayout(colors);
    layout->addStretch();

    // One handler serves both fonts; true means the screen font, false the printer font. The color
    // buttons below follow the same convention.
    connect(btnScreenFont, &QPushButton::clicked, this, [this] { chooseFont(true); });
    connect(btnPrinterFont, &QPushButton::clicked, this, [this] { chooseFont(false); });
    connect(btnScreenFontColor, &QPushButton::clicked, this, [this] { chooseFontColor(true); });
    connect(btnPrinterFontColor, &QPushButton::clicked, this, [this] { chooseFontColor(false); });
    // An empty result from the prompt leaves both the sample and the stored color as they were.
    // The highlight button below works the same way.
    connect(btnBackground, &QPushButton::clicked, this, [this] {
        if (const auto c = prompts().color(m_background, tr("Editor background color")))
            setSwatch(shpBackground, m_background, *c);
    });
    connect(btnHighlight, &QPushButton::clicked, this, [this] {
        if (const auto c = prompts().color(m_highlight, tr("Highlight current line")))
            setSwatch(shpHighlight, m_highlight, *c);
    });
    return page;
}

// Builds the page with an empty list. Its contents are read by pageChanged() when the page is
// first shown, so opening the dialog does not wait for them.
QWidget *TfrmOptions::buildAssociations()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabAssoc"));
    auto *grid = new QGridLayout(page);
    auto *assocLabel = new QLabel(tr("Current file associations"), page);
    grid->addWidget(assocLabel, 0, 0);
    lstAssoc = new QListWidget(page);
    assocLabel->setBuddy(lstAssoc);
    lstAssoc->setObjectName(QStringLiteral("lstAssoc"));
    lstAssoc->setAccessibleName(tr("Current file associations"));
    // Keeps the list in order as items come in, so addAssociation() can add a new extension
    // without finding its place.
    lstAssoc->setSortingEnabled(true);
    // The list spans grid rows 1 to 4 beside the field and the two buttons. Row 4 holds nothing on
    // the right and takes the spare height, which keeps the buttons close under the field.
    grid->addWidget(lstAssoc, 1, 0, 4, 1);
    auto *extLabel = new QLabel(tr("Add extension"), page);
    grid->addWidget(extLabel, 0, 1);
    txtFileExt = new QLineEdit(page);
    extLabel->setBuddy(txtFileExt);
    txtFileExt->setObjectName(QStringLiteral("txtFileExt"));
    grid->addWidget(txtFileExt, 1, 1);
    btnAdd = button(page, "btnAdd", tr("&Add"));
    btnAssocDelete = button(page, "btnAssocDelete", tr("&Delete"));
    // Both buttons start disabled because the field is empty and no item is selected; the
    // connections below enable them as that changes.
    btnAdd->setEnabled(false);
    btnAssocDelete->setEnabled(false);
    grid->addWidget(btnAdd, 2, 1, Qt::AlignLeft);
    grid->addWidget(btnAssocDelete, 3, 1, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    // Looks just at whether something was typed. Whether it is a usable extension is decided in
    // addAssociation(), which can explain a refusal.
    connect(txtFileExt, &QLineEdit::textChanged, this,
            [this](const QString &t) { btnAdd->setEnabled(!t.isEmpty()); });
    connect(lstAssoc, &QListWidget::itemClicked, this,
            [this] { btnAssocDelete->setEnabled(true); });
    connect(lstAssoc, &QListWidget::currentRowChanged, this,
            [this](int row) { btnAssocDelete->setEnabled(row >= 0); });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmOptions::addAssociation);
    connect(btnAssocDelete, &QPushButton::clicked, this, &TfrmOptions::deleteAssociation);
    return page;
}

// Builds a grid with a fixed number of rows, where unused rows simply stay blank. The user types
// straight into the cells, and the buttons delete a row or swap it with a neighbour.
QWidget *TfrmOptions::buildFileTypes()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabFileTypes"));
    auto *layout = new QVBoxLayout(page);
    auto *typesLabel = new QLabel(tr("File types to be listed in the File Open dialog"), page);
    layout->addWidget(typesLabel);
    grdFileTypes = new QTableWidget(FileTypeRows, 2, page);
    typesLabel->setBuddy(grdFileTypes);
    grdFileTypes->setObjectName(QStringLiteral("grdFileTypes"));
    grdFileTypes->setAccessibleName(tr("File types"));
    // Column 0 is the specification and column 1 the description, the reverse of the field order
    // in FileType. Code that moves data between the two has to swap them, as load(), store() and
    // accept() do.
    grdFileTypes->setHorizontalHeaderLabels({tr("File Specification"), tr("File Description")});
    grdFileTypes->setColumnWidth(1, 265);
    grdFileTypes->horizontalHeader()->setStretchLastSection(false);
    grdFileTypes->setColumnWidth(0, 180);
    grdFileTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdFileTypes);
    auto *buttons = new QHBoxLayout;
    btnTypeDelete = button(page, "btnTypeDelete", tr("D&elete"));
    btnMoveUp = button(page, "btnMoveUp", tr("Move &Up"));
    btnMoveDown = button(page, "btnMoveDown", tr("Move &Down"));
    buttons->addWidget(btnTypeDelete);
    buttons->addWidget(btnMoveUp);
    buttons->addWidget(btnMoveDown);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(btnTypeDelete, &QPushButton::clicked, this, &TfrmOptions::deleteFileType);
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { moveFileType(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { moveFileType(1); });
    // Refreshes the move buttons whenever the current cell changes, which includes the moves the
    // code makes itself.
    connect(grdFileTypes, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { fileTypeRowChanged(row); });
    return page;
}

// Copies the stored settings into the widgets and working members. It runs once, from the
// constructor, and expects the pages to exist already. Values that no longer fit are brought into
// range by the widgets or by checkIndex(), and that corrected value is what a later OK saves.
void TfrmOptions::load()
{
    SettingsStore &s = settings();
    // Pairs each check box with its stored value, so that one loop can set them. A box left out
    // here would open unchecked and then be saved that way by store().
    const struct
    {
        QCheckBox *box;
        bool value;
    } checks[] = {{chkBackupFiles, s.BackupFiles()},
                  {chkReloadOpenFiles, s.ReloadOpenFiles()},
                  {chkWordWrap, s.WordWrapOn()},
                  {chkMinimizeWhenLastFileClosed, s.MinimizeWhenLastFileClosed()},
                  {chkMinimizeToTray, s.MinimizeToTray()},
                  {chkStayOnTop, s.StayOnTop()},
                  {chkSyntaxHighlighting, s.SyntaxHighlighting()},
                  {chkHighlightURL, s.HighlightURL()},
                  {chkPersistentBlocks, s.PersistentBlocks()},
                  {chkOverwriteBlocks, s.OverwriteBlocks()},
                  {chkFindWordAtCursor, s.FindWordAtCursor()},
                  {chkMarkWordAtCursor, s.MarkWordAtCursor()},
                  {chkMarkTrailingBlanks, s.MarkTrailingBlanks()},
                  {chkAutoCompleteWords, s.AutoCompleteWords()},
                  {chkChangeMarks, s.ChangeMarks()},
                  {chkChangeMarksAgainstHead, s.ChangeMarksAgainstHead()},
                  {chkUseLanguageServers, s.UseLanguageServers()},
                  {chkFullPathOnTabs, s.FullPathOnTabs()},
                  {chkStackedTabs, s.StackedTabs()},
                  {chkReplaceTabs, s.ReplaceTabs()},
                  {chkAutoIndent, s.AutoIndent()}};
    for (const auto &c : checks)
        c.box->setChecked(c.value);
    spnAutosave->setValue(s.Autosave());
    // The setting may hold the detect choice or the name of an encoding. A name goes through
    // legacyFrom() and back to name(), so the text is in the form the list uses; the box can
    // select just a text it contains.
    cboLegacyEncoding->setCurrentText(
        Encodings::detectsLegacy(s.LegacyEncoding())
            ? Encodings::detectSetting()
            : Encodings::name(Encodings::legacyFrom(s.LegacyEncoding())));
    // A stored 40 shows as 16, the top of the range, and OK then saves 16.
    spnSpacesInTab->setValue(s.SpacesInTab());
    spnIndentSpaces->setValue(s.IndentSpaces());
    checkIndex(defaultFileOpenDir, s.DefaultFileOpenDir());
    checkIndex(tabStyle, s.TabStyle());
    checkIndex(highlightType, s.LineHighlightType());

    const AppFonts fonts = LoadFonts();
    // Working copies: the font and color prompts change these, and Cancel drops them with the
    // dialog.
    m_screenFont = fonts.screen;
    m_screenColor = fonts.screenColor;
    m_printerFont = fonts.printer;
    m_printerColor = fonts.printerColor;
    showFontLabels();
    // A stored 0 is read as no color chosen and shows white here; for the line highlight below it
    // shows the palette's button color. store() later writes the color shown, whether or not the
    // user picked it.
    setSwatch(shpBackground, m_background,
              s.BackgroundColor() == 0 ? QColor(Qt::white) : colorFromSetting(s.BackgroundColor()));
    setSwatch(shpHighlight, m_highlight,
              s.LineHighlightColor() == 0 ? QApplication::palette().color(QPalette::Button)
                                          : colorFromSetting(s.LineHighlightColor()));

    const QList<FileType> types = parseFileTypes(s.settings().value(fileTypesKey()).toString());
    // Stops at the end of the list or of the grid, whichever comes first. Cells without an entry
    // get no item, which is why other methods read them through cellText().
    for (int row = 0; row < types.size() && row < FileTypeRows; ++row) {
        grdFileTypes->setItem(row, 0, new QTableWidgetItem(types[row].specification));
        grdFileTypes->setItem(row, 1, new QTableWidgetItem(types[row].description));
    }
    grdFileTypes->setCurrentCell(0, 0);
    // Called directly so that the move buttons match the rows just loaded, whatever signals
    // setting the cell gave out.
    fileTypeRowChanged(0);
    PageControl1->setCurrentIndex(0);
}

// Writes the widgets and working members to the settings store, the counterpart of load().
// accept() calls it after checking the file types, since joinFileTypes() does not look for
// separators inside the fields.
void TfrmOptions::store()
{
    SettingsStore &s = settings();
    s.setBackupFiles(chkBackupFiles->isChecked());
    s.setReloadOpenFiles(chkReloadOpenFiles->isChecked());
    s.setWordWrapOn(chkWordWrap->isChecked());
    s.setMinimizeWhenLastFileClosed(chkMinimizeWhenLastFileClosed->isChecked());
    s.setMinimizeToTray(chkMinimizeToTray->isChecked());
    s.setStayOnTop(chkStayOnTop->isChecked());
    s.setSyntaxHighlighting(chkSyntaxHighlighting->isChecked());
    s.setHighlightURL(chkHighlightURL->isChecked());
    s.setPersistentBlocks(chkPersistentBlocks->isChecked());
    s.setOverwriteBlocks(chkOverwriteBlocks->isChecked());
    s.setFindWordAtCursor(chkFindWordAtCursor->isChecked());
    s.setMarkWordAtCursor(chkMarkWordAtCursor->isChecked());
    s.setMarkTrailingBlanks(chkMarkTrailingBlanks->isChecked());
    s.setAutoCompleteWords(chkAutoCompleteWords->isChecked());
    s.setChangeMarks(chkChangeMarks->isChecked());
    s.setChangeMarksAgainstHead(chkChangeMarksAgainstHead->isChecked());
    s.setUseLanguageServers(chkUseLanguageServers->isChecked());
    s.setFullPathOnTabs(chkFullPathOnTabs->isChecked());
    s.setStackedTabs(chkStackedTabs->isChecked());
    s.setReplaceTabs(chkReplaceTabs->isChecked());
    s.setAutoIndent(chkAutoIndent->isChecked());
    s.setAutosave(spnAutosave->value());
    s.setLegacyEncoding(cboLegacyEncoding->currentText());
    s.setSpacesInTab(spnSpacesInTab->value());
    s.setIndentSpaces(spnIndentSpaces->value());
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the first choice. The
    // other two groups are saved the same way.
    s.setDefaultFileOpenDir(qMax(0, defaultFileOpenDir->checkedId()));
    s.setTabStyle(qMax(0, tabStyle->checkedId()));

    // Family, size and color are all that is saved for the screen font, matching chooseFont(),
    // which drops bold and italic. The printer font keeps both.
    s.setScreenFontName(m_screenFont.family());
    s.setScreenFontSize(m_screenFont.pointSize());
    s.setScreenFontColor(colorToSetting(m_screenColor));
    s.setPrintFontName(m_printerFont.family());
    s.setPrintFontSize(m_printerFont.pointSize());
    s.setPrintFontColor(colorToSetting(m_printerColor));
    s.setPrintFontBold(m_printerFont.bold());
    s.setPrintFontItalic(m_printerFont.italic());
    s.setBackgroundColor(colorToSetting(m_background));
    s.setLineHighlightColor(colorToSetting(m_highlight));
    s.setLineHighlightType(qMax(0, highlightType->checkedId()));

    QList<FileType> rows;
    for (int row = 0; row < FileTypeRows; ++row)
        rows.append({cellText(row, 1), cellText(row, 0)});
    const QString types = joinFileTypes(rows);
    s.settings().setValue(fileTypesKey(), types);
    s.setFileFilters(fileFiltersOf(types));
}

// Checks the rows first and stores afterwards, so a refused row leaves the dialog open with no
// setting changed. Rows that are blank in either field pass the check, because they will not be
// saved.
void TfrmOptions::accept()
{
    for (int row = 0; row < FileTypeRows; ++row) {
        const QString problem = fileTypeProblem({cellText(row, 1), cellText(row, 0)});
        if (problem.isEmpty())
            continue;
        // The grid's parent is the File Types page itself. Switching to it and selecting the row
        // puts the offending entry in view before the message appears; the first such row ends the
        // check.
        PageControl1->setCurrentWidget(grdFileTypes->parentWidget());
        grdFileTypes->setCurrentCell(row, 1);
        ShowError(problem);
        return;
    }
    store();
    if (!settings().writeMain())
        ShowError(settings().lastError());
    // Pushes out the values set by key, such as the file types, in addition to what writeMain()
    // wrote.
    settings().settings().sync();
    QDialog::accept();
}

// Accepting and rejecting both end here, so the window's position is remembered after Cancel as
// well as after OK.
void TfrmOptions::done(int r)
{
    FormSettings::savePlacement(this, FormSettings::Position, settings().settings());
    QDialog::done(r);
}

// Shows each font's name and size in that very font and color, so the label doubles as a preview.
// Call it after changing one of the working fonts or colors, since the labels do not follow the
// members by themselves.
void TfrmOptions::showFontLabels()
{
    const auto show = [](QLabel *label, const QFont &font, const QColor &color) {
        label->setText(fontLabelText(font.family(), font.pointSize()));
        label->setFont(font);
        QPalette pal = label->palette();
        // WindowText is the role a label draws its text with.
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    };
    show(lblScreenFont, m_screenFont, m_screenColor);
    show(lblPrinterFont, m_printerFont, m_printerColor);
}

// Lets the user pick the screen or printer font, starting from the working copy. A cancelled
// prompt returns before anything is changed.
void TfrmOptions::chooseFont(bool screen)
{
    QFontDialog dlg(screen ? m_screenFont : m_printerFont, this);
    dlg.setObjectName(screen ? QStringLiteral("dlgScreenFont") : QStringLiteral("dlgPrinterFont"));
    dlg.setWindowTitle(screen ? tr("Screen Font") : tr("Printer Font"));
    // Limits the list to fixed-width fonts; the printer font may be any.
    if (screen)
        dlg.setOption(QFontDialog::MonospacedFonts);
    if (prompts().execDialog(&dlg) != QDialog::Accepted)
        return;
    const QFont chosen = dlg.currentFont();
    if (screen) {
        // The views show one weight and slant: a chosen bold or italic is dropped.
        QFont f(chosen.family(), chosen.pointSize());
        // The style hint and the fixed pitch guide the font matching, so that a family missing on
        // this system is replaced by another fixed-width one.
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        m_screenFont = f;
    } else {
        m_printerFont = chosen;
    }
    showFontLabels();
}

void TfrmOptions::chooseFontColor(bool screen)
{
    // A reference to the chosen member, so the assignment below changes the dialog's working color
    // directly.
    QColor &slot = screen ? m_screenColor : m_printerColor;
    if (const auto c =
            prompts().color(slot, screen ? tr("Screen Font Color") : tr("Printer Font Color")))
        slot = *c;
    showFontLabels();
}

// Sets the working color and its sample in one step, so the two cannot disagree. slot is the
// member that store() later saves.
void TfrmOptions::setSwatch(QLabel *swatch, QColor &slot, const QColor &c)
{
    slot = c;
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, c);
    // Keeps the caption readable on the color. Lightness runs from 0 to 255: a dark blue of (0, 0,
    // 128) has 64 and gets white text, while white has 255 and gets black.
    pal.setColor(QPalette::WindowText, c.lightness() < 128 ? Qt::white : Qt::black);
    swatch->setPalette(pal);
}

// Fills the association list the first time its page is shown. The page is recognized by its
// object name, so the tabs can be reordered, but renaming "tabAssoc" in one place alone would
// leave the list empty.
void TfrmOptions::pageChanged(int index)
{
    if (PageControl1->widget(index)->objectName() != QLatin1String("tabAssoc") || m_assocLoaded)
        return;
    // Set before reading, so coming back to the page does not append the same extensions again.
    m_assocLoaded = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileAssociations assoc(
        FileAssociations::userPlaces(QCoreApplication::applicationFilePath()));
    lstAssoc->addItems(assoc.extensions());
    QApplication::restoreOverrideCursor();
}

// Registers the typed extension straight away and then updates the list. On a refusal or a failed
// write the field keeps its text, so the user can correct it or try again.
void TfrmOptions::addAssociation()
{
    const QString ext = FileAssociations::cleanExtension(txtFileExt->text());
    if (!FileAssociations::isValidExtension(ext)) {
        // Quotes the text as typed, not the cleaned form, so the user recognizes it.
        ShowError(tr("\"%1\" is not a file extension: use letters, digits, \"_\", "
                     "\"+\" and \"-\" only.")
                      .arg(txtFileExt->text()));
        return;
    }
    FileAssociations assoc(FileAssociations::userPlaces(QCoreApplication::applicationFilePath()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = assoc.add(ext);
    // Restored before the result is looked at, so that an error message does not appear under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ShowError(assoc.error());
        return;
    }
    txtFileExt->clear();
    // MatchFixedString compares whole texts without regard to case, so an extension already listed
    // does not get a second row.
    if (lstAssoc->findItems(ext, Qt::MatchFixedString).isEmpty())
        lstAssoc->addItem(ext);
}

// Removes the selected association at once, without waiting for OK. The item leaves the list after
// the removal has succeeded, so on a failure the list still shows it.
void TfrmOptions::deleteAssociation()
{
    QListWidgetItem *item = lstAssoc->currentItem();
    if (!item)
        return;
    FileAssociations assoc(FileAssociations::userPlaces(QCoreApplication::applicationFilePath()));
    if (!assoc.remove(item->text())) {
        ShowError(assoc.error());
        return;
    }
    // Deleting an item also takes it out of the list. That has to come before the next line, which
    // asks whether another item has become current.
    delete item;
    btnAssocDelete->setEnabled(lstAssoc->currentItem() != nullptr);
}

// A cell that was not filled has no item object; it reads as an empty string here, so callers need
// no null check.
QString TfrmOptions::cellText(int row, int column) const
{
    const QTableWidgetItem *item = grdFileTypes->item(row, column);
    return item ? item->text() : QString();
}

// Deletes the current row after asking, naming it by its specification. The rows below move up by
// one.
void TfrmOptions::deleteFileType()
{
    const int row = grdFileTypes->currentRow();
    if (row < 0)
        return;
    if (!AskConfirm(tr("Are you sure you want to delete %1?").arg(cellText(row, 0))))
        return;
    grdFileTypes->removeRow(row);
    // Puts a blank row at the end to replace the one removed. The other methods loop up to
    // FileTypeRows and count on the grid keeping that size.
    grdFileTypes->insertRow(FileTypeRows - 1);
    grdFileTypes->setCurrentCell(qMin(row, FileTypeRows - 1), grdFileTypes->currentColumn());
    // The selection may stay on the same row number while its contents and neighbours have
    // changed, so the buttons are refreshed explicitly.
    fileTypeRowChanged(grdFileTypes->currentRow());
}

// Swaps the current row with the one above (step -1) or below (step 1) and keeps the moved row
// selected, so repeated clicks carry it further. A step past either end of the grid does nothing.
void TfrmOptions::moveFileType(int step)
{
    const int row = grdFileTypes->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= FileTypeRows)
        return;
    for (int column = 0; column < 2; ++column) {
        // Both items are taken out before either is put back: the table owns its items and deletes
        // one that setItem() replaces. A cell without an item gives a null pointer, which leaves
        // the other cell empty after the swap.
        QTableWidgetItem *a = grdFileTypes->takeItem(row, column);
        QTableWidgetItem *b = grdFileTypes->takeItem(other, column);
        grdFileTypes->setItem(row, column, b);
        grdFileTypes->setItem(other, column, a);
    }
    grdFileTypes->setCurrentCell(other, grdFileTypes->currentColumn());
}

// Enables the move buttons for the given row. Row 0 cannot go up, and -1, meaning no current row,
// disables both.
void TfrmOptions::fileTypeRowChanged(int row)
{
    btnMoveUp->setEnabled(row > 0);
    const int next = row + 1;
    // Moving down needs a next row with both cells filled, so the button does not push an entry
    // below the filled rows. The bounds test comes first, so cellText() is asked about rows inside
    // the grid.
    btnMoveDown->setEnabled(row >= 0 && next < FileTypeRows && !cellText(next, 0).isEmpty() &&
                            !cellText(next, 1).isEmpty());
}
