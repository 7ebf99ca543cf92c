#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The preview panel of the open dialogs (frmOpenDialogExt): the first lines of the highlighted
// file, while "Show Preview" is checked. The check box is kept in the setting ShowPreview.
class OpenPreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit OpenPreviewPanel(QWidget *parent = nullptr);

    // The dialog highlighted another file.
    void showFile(const QString &fileName);
    // The panel is shown with a dialog / the dialog closed.
    void attach();
    void detach();

    QString label() const;
    QString previewText() const;
    QCheckBox *checkBox() const { return m_check; }

private:
    void clear();

    QLabel *m_label;
    QPlainTextEdit *m_memo;
    QCheckBox *m_check;
    QString m_file;
};
