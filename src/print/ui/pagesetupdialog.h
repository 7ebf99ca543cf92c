#pragma once

#include "print/core/pagesetup.h"

#include <QDialog>

class PrintRadioGroup;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Workspace;

// The Page Setup dialog (frmPageSetup): made once at start, shown modally by Page Setup; its
// controls are the page layout every print reads, kept in the settings between runs.
class TfrmPageSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPageSetup(Workspace &ws);
    ~TfrmPageSetup() override;

    PageSetup pageSetup() const;
    void setPageSetup(const PageSetup &setup);

    // Shows the dialog modally: OK (or the close box) keeps the values, Cancel (or Esc) puts
    // back what they were when it opened, except the colour box.
    void run();
    void FormShow(); // takes the snapshot Cancel returns to
    void reject() override;
    void saveSettings() const;

    QRadioButton *optInches = nullptr, *optCentimeters = nullptr, *optPortrait = nullptr,
                 *optLandscape = nullptr;
    QDoubleSpinBox *spnLeft = nullptr, *spnRight = nullptr, *spnTop = nullptr, *spnBottom = nullptr;
    QFrame *shpPortrait = nullptr, *shpLandscape = nullptr;
    QCheckBox *chkFileName = nullptr, *chkFullPath = nullptr, *chkPageNumber = nullptr,
              *chkPrintColor = nullptr;
    QLineEdit *txtPageNumText = nullptr;
    PrintRadioGroup *grpHeaderFooter = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdHelp = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *buildMargins();
    QWidget *buildOrientation();
    QWidget *buildInclude();
    void unitChosen(PageSetup::Unit unit);
    void orientationChosen();

    Workspace &m_ws;
    PageSetup m_snapshot;
};
