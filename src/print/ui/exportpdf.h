#pragma once

#include "print/core/exportrules.h"

#include <QDialog>
#include <QStringList>

class PrintRadioGroup;
class QCheckBox;
class QIODevice;
class QLineEdit;
class QPushButton;
class QSpinBox;
class WorkControl;
class Workspace;

// Lays lines out on US Letter pages into a PDF: the header and footer bands with the title at
// the left and the page number at the right (bold), one band per line, wrapped at word
// boundaries. False on a write error or when control asked to stop.
bool writePdf(const QStringList &lines, const ExportRules::PdfLayout &layout, const QString &title,
              int tabWidth, QIODevice &device, WorkControl *control = nullptr);

// The Export to PDF dialog (frmExportPDF): made for one export, its choices kept in the
// settings.
class TfrmExportPDF : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExportPDF(Workspace &ws);
    ~TfrmExportPDF() override;

    // Shows the dialog; after an export, offers to open the file.
    void run();
    void cmdExportClick();
    ExportRules::PdfLayout layoutChosen() const;

    PrintRadioGroup *grpFont, *grpHeaderFooter;
    QSpinBox *spnFontSize;
    QCheckBox *chkFileName, *chkFullPath, *chkPageNumber;
    QLineEdit *txtPageNumText;
    QPushButton *cmdExport, *cmdCancel, *cmdHelp;

private:
    Workspace &m_ws;
    QString m_exported;
};
