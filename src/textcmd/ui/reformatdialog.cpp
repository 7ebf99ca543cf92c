/*
 * Edits the stored right margin, justification and word wrap break, and gives the reformat
 * commands the margin and alignment letter drawn from the same store. FormShow has to load the
 * controls before each showing; OK then writes them back, while Cancel returns the margin and
 * justification to what FormShow noted. The two helper functions replace a stored number they
 * cannot use with a default.
 */
#include "reformatdialog.h"

#include "app/core/settingsstore.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textdialogparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace TextTools;

// One list serves both the radio buttons and the letters, so a stored index and the letter derived
// from it cannot drift apart.
static const QStringList &justifyItems()
{
    static const QStringList items = {QStringLiteral("&Left"), QStringLiteral("&Center"),
                                      QStringLiteral("&Right")};
    return items;
}

QChar justificationLetter(int justification)
{
    if (justification < 0 || justification >= justifyItems().size())
        justification = 0;
    // Each item must begin with the ampersand and then its letter. With the shortcut moved, as in
    // "C&enter", this would return the ampersand.
    return justifyItems().at(justification).at(1);
}

int rightMargin()
{
    const int m = SettingsStore::instance().RightMarginPos();
    return m > 0 ? m : 80;
}

TfrmReformat::TfrmReformat(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmReformat"));
    setWindowTitle(QStringLiteral("Reformat/Word Wrap Settings"));
    setModal(true);
    spnRightMargin = spinBox(this, "spnRightMargin", 1, 2000000, 80);
    grpJustify =
        new ChoiceGroup("grpJustify", QStringLiteral(" Justification "), justifyItems(), this);
    grpWordWrap = new ChoiceGroup(
        "grpWordWrap", QStringLiteral(" Word wrap "),
        {QStringLiteral("Break at right margin"), QStringLiteral("Break at edge of window")}, this);
    cmdOK = namedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    cmdOK->setDefault(true);

    auto *margin = new QHBoxLayout;
    margin->addWidget(labelFor(spnRightMargin, QStringLiteral("Right margin")));
    margin->addWidget(spnRightMargin);
    margin->addStretch();
    auto *controls = new QVBoxLayout;
    controls->addLayout(margin);
    controls->addWidget(grpJustify);
    controls->addWidget(grpWordWrap);
    auto *buttons = buttonColumn({cmdOK, cmdCancel, cmdHelp});
    auto *top = new QHBoxLayout(this);
    top->addLayout(controls, 1);
    top->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &TfrmReformat::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmReformat::cmdCancelClick);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(5002); });

    // Centring comes first, so that a restored position can override it.
    centreOnParent(this);
    FormSettings::restorePlacement(this, FormSettings::Position,
                                   SettingsStore::instance().settings());
}

void TfrmReformat::FormShow()
{
    const SettingsStore &s = SettingsStore::instance();
    spnRightMargin->setValue(rightMargin());
    grpJustify->setItemIndex(qBound(0, s.Justification(), 2));
    // setItemIndex ignores an index that has no button, which would leave the earlier choice
    // showing. Bounding avoids that: a stored 5 becomes 1.
    grpWordWrap->setItemIndex(qBound(0, s.WordWrapBreak(), 1));
    // Read back from the control, so the note holds the value as limited by the spin box to 1
    // through 2000000.
    m_margin = spnRightMargin->value();
    m_justifyIndex = grpJustify->itemIndex();
}

void TfrmReformat::cmdOKClick()
{
    SettingsStore &s = SettingsStore::instance();
    s.setRightMarginPos(spnRightMargin->value());
    s.setJustification(grpJustify->itemIndex());
    s.setWordWrapBreak(grpWordWrap->itemIndex());
    // A failed write is reported, but the dialog still closes as accepted.
    if (!s.writeMain())
        ShowError(s.lastError());
    accept();
}

void TfrmReformat::cmdCancelClick()
{
    spnRightMargin->setValue(m_margin);
    grpJustify->setItemIndex(m_justifyIndex);
    reject();
}

void TfrmReformat::done(int result)
{
    // OK, Cancel and the title bar's close button all pass through done, so each of them saves the
    // position.
    FormSettings::savePlacement(this, FormSettings::Position, SettingsStore::instance().settings());
    QDialog::done(result);
}
