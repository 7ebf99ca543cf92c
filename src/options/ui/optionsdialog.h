/*
 * Declares a settings dialog that keeps two kinds of state: the widgets, open to callers as public
 * pointers, and the chosen fonts and colours, held in private members. Callers read the fonts and
 * the background and highlight colours through accessors that return copies. Both ways out of the
 * dialog can be caught here, because QDialog runs its accept and reject paths through done(),
 * which is overridden along with accept().
 */
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

// Forward declarations are enough for these because the header uses them only through pointers and
// references; QFont and QColor need their full types, being held and returned by value.
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class Workspace;

// The Options dialog: the main settings on four pages. OK writes the store (and the file types
// in the dialog's own section); what depends on a setting follows its change by itself.
class TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOptions(Workspace &ws);
    ~TfrmOptions() override;

    static constexpr int FileTypeRows = 99;
    static constexpr int HelpContext = 6006;

    // These pointers have no initializers, so each is indeterminate until something assigns it.
    QTabWidget *PageControl1;
    // General.
    QCheckBox *chkBackupFiles, *chkReloadOpenFiles, *chkWordWrap, *chkMinimizeWhenLastFileClosed,
        *chkMinimizeToTray, *chkStayOnTop, *chkSyntaxHighlighting, *chkHighlightURL,
        *chkPersistentBlocks, *chkOverwriteBlocks, *chkFindWordAtCursor, *chkFullPathOnTabs,
        *chkStackedTabs, *chkReplaceTabs, *chkAutoIndent;
    QSpinBox *spnAutosave, *spnSpacesInTab, *spnIndentSpaces;
    QGroupBox *grpDefaultFileOpenDir, *optTabStyle;
    QButtonGroup *defaultFileOpenDir, *tabStyle;
    // Fonts & Colors.
    QLabel *lblScreenFont, *lblPrinterFont, *shpBackground, *shpHighlight;
    QPushButton *btnScreenFont, *btnScreenFontColor, *btnPrinterFont, *btnPrinterFontColor,
        *btnBackground, *btnHighlight;
    QGroupBox *grpHighlight;
    QButtonGroup *highlightType;
    // File Associations.
    QListWidget *lstAssoc;
    QLineEdit *txtFileExt;
    QPushButton *btnAdd, *btnAssocDelete;
    // File Types.
    QTableWidget *grdFileTypes;
    QPushButton *btnTypeDelete, *btnMoveUp, *btnMoveDown;
    QPushButton *btnOK, *btnCancel, *btnHelp;

    QFont screenFont() const { return m_screenFont; }
    QFont printerFont() const { return m_printerFont; }
    QColor backgroundColor() const { return m_background; }
    QColor highlightColor() const { return m_highlight; }

protected:
    void accept() override;
    void done(int r) override;

private:
    QWidget *buildGeneral();
    QWidget *buildFonts();
    QWidget *buildAssociations();
    QWidget *buildFileTypes();
    void load();
    void store();
    void showFontLabels();
    void chooseFont(bool screen);
    void chooseFontColor(bool screen);
    void setSwatch(QLabel *swatch, QColor &slot, const QColor &c);
    void pageChanged(int index);
    void addAssociation();
    void deleteAssociation();
    void deleteFileType();
    void moveFileType(int step);
    void fileTypeRowChanged(int row);
    QString cellText(int row, int column) const;

    // Held by reference, so the workspace has to outlive the dialog.
    Workspace &m_ws;
    QFont m_screenFont, m_printerFont;
    // A default-constructed QColor is invalid, so these hold no usable colour until they are
    // assigned.
    QColor m_screenColor, m_printerColor, m_background, m_highlight;
    bool m_assocLoaded = false;
};
