/*
 * Lets the user edit the page settings and keeps them in the stored settings. The controls
 * themselves hold the current state: pageSetup() reads them into a PageSetup and setPageSetup()
 * writes one back. A snapshot taken before each showing is what Cancel returns to, while OK and
 * the close box leave the controls as they are. run() saves after the dialog closes, and the
 * destructor saves once more.
 */
#include "pagesetupdialog.h"

#include "radiogroup.h"

#include "app/core/settingsstore.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The names match those given where the widgets are built, and a rename has to be made in both
// places. Both buttons of a radio pair are listed.
const QList<FormSettings::Binding> &savedControls()
{
    static const QList<FormSettings::Binding> bindings = {
        {QStringLiteral("optInches"), QStringLiteral("checked")},
        {QStringLiteral("optCentimeters"), QStringLiteral("checked")},
        {QStringLiteral("spnLeft"), QStringLiteral("value")},
        {QStringLiteral("spnRight"), QStringLiteral("value")},
        {QStringLiteral("spnTop"), QStringLiteral("value")},
        {QStringLiteral("spnBottom"), QStringLiteral("value")},
        {QStringLiteral("optPortrait"), QStringLiteral("checked")},
        {QStringLiteral("optLandscape"), QStringLiteral("checked")},
        {QStringLiteral("chkFileName"), QStringLiteral("checked")},
        {QStringLiteral("chkFullPath"), QStringLiteral("checked")},
        {QStringLiteral("chkPageNumber"), QStringLiteral("checked")},
        {QStringLiteral("txtPageNumText"), QStringLiteral("text")},
        {QStringLiteral("grpHeaderFooter"), QStringLiteral("itemIndex")},
        {QStringLiteral("chkPrintColor"), QStringLiteral("checked")},
    };
    return bindings;
}

// A page outline: a white sheet with a dark edge, tall or wide.
QFrame *outline(QWidget *parent, const char *name, int w, int h)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(w, h);
    // Without this the frame would not paint its Window colour, and the group box would show
    // through the sheet.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    // The box edge is drawn in the WindowText colour.
    p.setColor(QPalette::WindowText, Qt::black);
    f->setPalette(p);
    return f;
}

// Makes a margin field with starting limits and a default of 0.5. The limits are provisional:
// unitChosen() replaces them with those of the unit.
QDoubleSpinBox *marginBox(QWidget *parent, const char *name)
{
    auto *s = named(new QDoubleSpinBox(parent), name);
    s->setDecimals(2);
    s->setSingleStep(PageRules::MarginStep);
    s->setRange(0.3, 2.0);
    s->setValue(0.5);
    return s;
}

} // namespace

// The order is needed throughout: the build methods create the widgets, the connections use them,
// and the stored values come after both. The snapshot is last, so it holds the restored state and
// not the defaults.
TfrmPageSetup::TfrmPageSetup(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(buildMargins());
    top->addWidget(buildOrientation());
    layout->addLayout(top);
    layout->addWidget(buildInclude());
    chkPrintColor = named(new QCheckBox(QStringLiteral("Print color syntax highlighting"), this),
                          "chkPrintColor");
    layout->addWidget(chkPrintColor);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdHelp = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    cmdOK->setDefault(true);
    auto *buttons = buttonRow({cmdOK, cmdCancel, cmdHelp});
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmPageSetup::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(1014); });
    // A switch of units toggles both buttons, one off and one on; testing on makes unitChosen()
    // run once, for the button that was checked.
    connect(optInches, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            unitChosen(PageSetup::Unit::Inches);
    });
    connect(optCentimeters, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            unitChosen(PageSetup::Unit::Centimeters);
    });
    // One connection is enough, since choosing Landscape unchecks Portrait and so toggles it too.
    connect(optPortrait, &QRadioButton::toggled, this, &TfrmPageSetup::orientationChosen);
    // Keeps the pair consistent: a full path without a file name cannot be chosen. Checking the
    // file name alone leaves the path as it was.
    connect(chkFullPath, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkFileName->setChecked(true);
    });
    connect(chkFileName, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            chkFullPath->setChecked(false);
    });

    adjustSize();
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    // Stored margins may be centimetres: open the limits until the unit is known.
    for (QDoubleSpinBox *b : {spnLeft, spnRight, spnTop, spnBottom})
        b->setRange(0.3, 5.0);
    // With the limits just opened, a stored 2.54 can be taken over; the 2.0 limit from marginBox()
    // would have cut it to 2.0.
    FormSettings::restoreControls(this, savedControls(), s);
    // Called directly because the handlers run only on a change. When inches are stored, optInches
    // is already checked, no signal comes, and the fields would keep the wide limits of 0.3 to
    // 5.0.
    unitChosen(optInches->isChecked() ? PageSetup::Unit::Inches : PageSetup::Unit::Centimeters);
    // Needed for the same reason: with Portrait stored nothing toggles, and both outlines would
    // stay visible.
    orientationChosen();
    m_snapshot = pageSetup();
}

// Saves again for changes made outside run(), such as a call to setPageSetup() after it.
TfrmPageSetup::~TfrmPageSetup()
{
    saveSettings();
}

// Both unit buttons have this group box as parent, which makes them exclude each other without
// affecting the orientation buttons in the other group.
QWidget *TfrmPageSetup::buildMargins()
{
    auto *g = named(new QGroupBox(QStringLiteral(" Page Margins "), this), "grpMargins");
    auto *grid = new QGridLayout(g);
    optInches = named(new QRadioButton(QStringLiteral("&Inches"), g), "optInches");
    optCentimeters = named(new QRadioButton(QStringLiteral("&Centimeters"), g), "optCentimeters");
    optInches->setChecked(true);
    grid->addWidget(optInches, 0, 0, 1, 2);
    grid->addWidget(optCentimeters, 0, 2, 1, 2);
    spnLeft = marginBox(g, "spnLeft");
    spnRight = marginBox(g, "spnRight");
    spnTop = marginBox(g, "spnTop");
    spnBottom = marginBox(g, "spnBottom");
    // Puts a label in col and its field in col + 1, so the calls use columns 0 and 2. The buddy
    // makes the label's shortcut key move to the field.
    auto add = [&](const QString &caption, QDoubleSpinBox *box, int row, int col) {
        auto *l = new QLabel(caption, g);
        l->setBuddy(box);
        grid->addWidget(l, row, col);
        grid->addWidget(box, row, col + 1);
    };
    add(QStringLiteral("&Left"), spnLeft, 1, 0);
    add(QStringLiteral("&Right"), spnRight, 1, 2);
    add(QStringLiteral("&Top"), spnTop, 2, 0);
    add(QStringLiteral("&Bottom"), spnBottom, 2, 2);
    return g;
}

QWidget *TfrmPageSetup::buildOrientation()
{
    auto *g = named(new QGroupBox(QStringLiteral(" Page Orientation "), this), "grpOrientation");
    auto *box = new QVBoxLayout(g);
    optPortrait = named(new QRadioButton(QStringLiteral("&Portrait"), g), "optPortrait");
    optLandscape = named(new QRadioButton(QStringLiteral("Land&scape"), g), "optLandscape");
    // Checked before the signals are connected, so this default does not call orientationChosen().
    optPortrait->setChecked(true);
    box->addWidget(optPortrait);
    box->addWidget(optLandscape);
    auto *pictures = new QHBoxLayout;
    // The two outlines are the same sheet turned by a quarter; orientationChosen() shows one of
    // them at a time.
    shpPortrait = outline(g, "shpPortrait", 56, 73);
    shpLandscape = outline(g, "shpLandscape", 73, 56);
    pictures->addStretch();
    pictures->addWidget(shpPortrait);
    pictures->addWidget(shpLandscape);
    pictures->addStretch();
    box->addLayout(pictures);
    // The room of the taller outline, so the group keeps its size when they swap.
    box->addStrut(73);
    return g;
}

// Builds the header and footer choices. The full path box is indented under the file name to show
// that it depends on it.
QWidget *TfrmPageSetup::buildInclude()
{
    auto *g = named(new QGroupBox(QStringLiteral(" Include On Each Page "), this), "grpInclude");
    auto *grid = new QGridLayout(g);
    chkFileName = named(new QCheckBox(QStringLiteral("File Name"), g), "chkFileName");
    chkFullPath = named(new QCheckBox(QStringLiteral("With Full Path"), g), "chkFullPath");
    chkPageNumber = named(new QCheckBox(QStringLiteral("Page Number"), g), "chkPageNumber");
    txtPageNumText = named(new QLineEdit(QStringLiteral("Page"), g), "txtPageNumText");
    for (QCheckBox *c : {chkFileName, chkFullPath, chkPageNumber})
        c->setChecked(true);
    grid->addWidget(chkFileName, 0, 0, 1, 2);
    auto *indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(chkFullPath);
    grid->addLayout(indented, 1, 0, 1, 2);
    grid->addWidget(chkPageNumber, 2, 0, 1, 2);
    auto *label = new QLabel(QStringLiteral("Page Number Text"), g);
    label->setBuddy(txtPageNumText);
    grid->addWidget(label, 3, 0);
    grid->addWidget(txtPageNumText, 3, 1);
    grpHeaderFooter = new PrintRadioGroup(
        QStringLiteral(" Location "), {QStringLiteral("Header"), QStringLiteral("Footer")}, 2, g);
    grpHeaderFooter->setObjectName(QStringLiteral("grpHeaderFooter"));
    // Spans the four rows to the left of it, in a column of its own.
    grid->addWidget(grpHeaderFooter, 0, 2, 4, 1);
    return g;
}

// Sets the limits and values of the margin fields for a unit. It also runs when the unit has not
// changed, to bring the limits into line.
void TfrmPageSetup::unitChosen(PageSetup::Unit unit)
{
    // Read before the limits change: setRange() moves a value outside the new limits to the
    // nearest one, and the fields would then no longer hold what the user had.
    const PageSetup s = PageRules::withUnit(pageSetup(), unit);
    const PageRules::Range r = PageRules::marginRange(unit);
    for (QDoubleSpinBox *b : {spnLeft, spnRight, spnTop, spnBottom})
        b->setRange(r.min, r.max);
    // Written after setRange(), so the values are checked against the new limits and not the old
    // ones.
    spnLeft->setValue(s.left);
    spnRight->setValue(s.right);
    spnTop->setValue(s.top);
    spnBottom->setValue(s.bottom);
}

void TfrmPageSetup::orientationChosen()
{
    shpPortrait->setVisible(optPortrait->isChecked());
    shpLandscape->setVisible(!optPortrait->isChecked());
}

// Reads the controls as they are now, also while the dialog is open, so unitChosen() can use it in
// the middle of a change.
PageSetup TfrmPageSetup::pageSetup() const
{
    PageSetup s;
    s.unit = optInches->isChecked() ? PageSetup::Unit::Inches : PageSetup::Unit::Centimeters;
    s.left = spnLeft->value();
    s.right = spnRight->value();
    s.top = spnTop->value();
    s.bottom = spnBottom->value();
    s.portrait = optPortrait->isChecked();
    s.fileName = chkFileName->isChecked();
    s.fullPath = chkFullPath->isChecked();
    s.pageNumber = chkPageNumber->isChecked();
    s.pageNumText = txtPageNumText->text();
    // An index other than 1 counts as the header, including no selection.
    s.location = grpHeaderFooter->itemIndex() == 1 ? PageSetup::Location::Footer
                                                   : PageSetup::Location::Header;
    s.printColor = chkPrintColor->isChecked();
    return s;
}

// Writes a whole setup into the controls. Its signals run the same handlers as a user's clicks, so
// the order of the steps decides the result.
void TfrmPageSetup::setPageSetup(const PageSetup &s)
{
    (s.unit == PageSetup::Unit::Inches ? optInches : optCentimeters)->setChecked(true);
    // Called even if the unit button was already checked and gave no signal. The limits must fit
    // the unit before the margins below are set, or a value outside the old limits would be cut.
    unitChosen(s.unit);
    spnLeft->setValue(s.left);
    spnRight->setValue(s.right);
    spnTop->setValue(s.top);
    spnBottom->setValue(s.bottom);
    (s.portrait ? optPortrait : optLandscape)->setChecked(true);
    orientationChosen();
    // The file name first: the full path checks it, an unchecked file name clears the path.
    chkFileName->setChecked(s.fileName);
    // If s has the full path without the file name, both boxes end up checked, because this call
    // checks the file name again.
    chkFullPath->setChecked(s.fullPath);
    chkPageNumber->setChecked(s.pageNumber);
    txtPageNumText->setText(s.pageNumText);
    grpHeaderFooter->setItemIndex(s.location == PageSetup::Location::Footer ? 1 : 0);
    chkPrintColor->setChecked(s.printColor);
}

// Takes the state that Cancel goes back to. run() calls it before each showing, so Cancel undoes
// the changes of that showing only.
void TfrmPageSetup::FormShow()
{
    m_snapshot = pageSetup();
}

void TfrmPageSetup::run()
{
    FormShow();
    prompts().execDialog(this);
    // Saves after Cancel too. By then reject() has put the snapshot back, so the margins and other
    // restored values are written as they were before.
    saveSettings();
}

// Restores the controls before the dialog closes, so callers reading pageSetup() afterwards get
// the old values. Example: from portrait with colour off, the user picks landscape and turns
// colour on; Cancel leaves portrait with colour on.
void TfrmPageSetup::reject()
{
    // The colour box is not part of the snapshot: a change to it survives Cancel.
    PageSetup back = m_snapshot;
    back.printColor = chkPrintColor->isChecked();
    setPageSetup(back);
    QDialog::reject();
}

// QDialog's own closeEvent() would call reject() and so bring the snapshot back, which is why it
// is not called here.
void TfrmPageSetup::closeEvent(QCloseEvent *e)
{
    // The close box keeps the values, as OK does.
    e->accept();
    // Ends the dialog with the accepted result, without going through reject().
    accept();
}

// Stores what the controls show at the moment of the call, so anything to be undone must be put
// back before it.
void TfrmPageSetup::saveSettings() const
{
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
}
