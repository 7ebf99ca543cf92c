/*
 * Declares the dialog in which the main settings are edited. Its controls are public pointers, so
 * code holding the dialog can reach them directly, while the fonts and colours live in private
 * members, four of them readable through getters. The four pages have a build method apiece that
 * returns the page's widget. The class also overrides two QDialog methods that take part in
 * closing.
 */
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QButtonGroup;
class QCheckBox;
class QComboBox;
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

    // The control pointers start as null, so none may be dereferenced before the control it stands
    // for has been created.
    QTabWidget *PageControl1 = nullptr;
    // General.
    QCheckBox *chkBackupFiles = nullptr, *chkReloadOpenFiles = nullptr, *chkWordWrap = nullptr,
              *chkMinimizeWhenLastFileClosed = nullptr, *chkMinimizeToTray = nullptr,
              *chkStayOnTop = nullptr, *chkSyntaxHighlighting = nullptr, *chkHighlightURL = nullptr,
              *chkPersistentBlocks = nullptr, *chkOverwriteBlocks = nullptr,
              *chkFindWordAtCursor = nullptr, *chkMarkWordAtCursor = nullptr,
              *chkMarkTrailingBlanks = nullptr, *chkAutoCompleteWords = nullptr,
              *chkChangeMarks = nullptr, *chkChangeMarksAgainstHead = nullptr,
              *chkUseLanguageServers = nullptr, *chkFullPathOnTabs = nullptr,
              *chkStackedTabs = nullptr, *chkReplaceTabs = nullptr, *chkAutoIndent = nullptr;
    QSpinBox *spnAutosave = nullptr, *spnSpacesInTab = nullptr, *spnIndentSpaces = nullptr;
    QComboBox *cboLegacyEncoding = nullptr;
    // A QGroupBox draws a frame and title, while a QButtonGroup is no widget and only ties buttons
    // together, which is why each choice here has one of both.
    QGroupBox *grpDefaultFileOpenDir = nullptr, *optTabStyle = nullptr;
    QButtonGroup *defaultFileOpenDir = nullptr, *tabStyle = nullptr;
    // Fonts & Colors.
    QLabel *lblScreenFont = nullptr, *lblPrinterFont = nullptr, *shpBackground = nullptr,
           *shpHighlight = nullptr;
    QPushButton *btnScreenFont = nullptr, *btnScreenFontColor = nullptr, *btnPrinterFont = nullptr,
                *btnPrinterFontColor = nullptr, *btnBackground = nullptr, *btnHighlight = nullptr;
    QGroupBox *grpHighlight = nullptr;
    QButtonGroup *highlightType = nullptr;
    // File Associations.
    QListWidget *lstAssoc = nullptr;
    QLineEdit *txtFileExt = nullptr;
    QPushButton *btnAdd = nullptr, *btnAssocDelete = nullptr;
    // File Types.
    QTableWidget *grdFileTypes = nullptr;
    QPushButton *btnTypeDelete = nullptr, *btnMoveUp = nullptr, *btnMoveDown = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // The getters return copies, so a caller can keep the value after the dialog is gone.
    QFont screenFont() const { return m_screenFont; }
    QFont printerFont() const { return m_printerFont; }
    QColor backgroundColor() const { return m_background; }
    QColor highlightColor() const { return m_highlight; }

protected:
    void accept() override;
    // QDialog's own accept() and reject() both call done(), so this override is also reached on
    // Cancel or Escape, with r telling the outcomes apart.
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
    // The slot is passed by reference, so the caller decides which colour member goes with the
    // swatch.
    void setSwatch(QLabel *swatch, QColor &slot, const QColor &c);
    void pageChanged(int index);
    void addAssociation();
    void deleteAssociation();
    void deleteFileType();
    void moveFileType(int step);
    void fileTypeRowChanged(int row);
    QString cellText(int row, int column) const;

    // Held by reference, not owned: the workspace must outlive the dialog.
    Workspace &m_ws;
    QFont m_screenFont, m_printerFont;
    // A default-constructed QColor is invalid, so these hold no usable colour until one is
    // assigned.
    QColor m_screenColor, m_printerColor, m_background, m_highlight;
    bool m_assocLoaded = false;
};
