#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// Every question the program asks the user goes through one Prompts object: message boxes,
// the file, folder, font, colour and print dialogs, and the program's own modal dialogs.
// The program installs WidgetPrompts; tests install a scripted one that answers from a queue.

struct MessageFlags
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct MessageRequest
{
    QString text;
    QString caption; // already resolved: never empty
    MessageFlags flags;
};

struct FileDialogRequest
{
    enum class Mode
    {
        OpenFiles,
        SaveFile,
        Folder
    };
    Mode mode = Mode::OpenFiles;
    QString caption;
    QString directory;
    QStringList nameFilters; // Qt filter strings ("Text files (*.txt)")
    QString selectedFilter;
    QString defaultSuffix;
    bool offerReadOnly = false;   // shows the "Open as read-only" choice
    bool readOnly = false;        // its initial state
    QWidget *extension = nullptr; // a panel shown under the file list (preview)
    std::function<void(const QString &)> currentChanged; // the highlighted file changed
};

struct FileDialogResult
{
    QStringList files; // empty: cancelled
    QString selectedFilter;
    bool readOnly = false;
};

class Prompts
{
public:
    virtual ~Prompts() = default;

    virtual QMessageBox::StandardButton message(const MessageRequest &request) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<QFont> font(const QFont &initial, const QString &caption) = 0;
    virtual std::optional<QColor> color(const QColor &initial, const QString &caption) = 0;
    // Shows the print dialog for printer; true when the user chose to print.
    virtual bool printDialog(QPrinter *printer, bool offerSelection, bool offerPageRange) = 0;
    // Runs one of the program's own modal dialogs; returns its QDialog result code.
    virtual int execDialog(QDialog *dialog) = 0;
};

// The prompts in force. Never null: the widget implementation until another is installed.
Prompts &prompts();
// Installs p (takes ownership); returns the previous one.
std::unique_ptr<Prompts> installPrompts(std::unique_ptr<Prompts> p);

// The one message-box routine. An empty caption becomes the product name "Vellumo".
QMessageBox::StandardButton ShowAppMessage(const QString &text, const QString &caption = {},
                                           MessageFlags flags = {});
// Caption "Error", warning icon, OK.
void ShowError(const QString &text);
// Caption "Confirm", question icon, Yes and No; true for Yes.
bool AskConfirm(const QString &text);
// Product caption, information icon, OK.
void ShowInfo(const QString &text);

// Widens a message box so that the window frame shows its whole caption: most frames draw the
// caption in bold, beside their icon and buttons, and a box sized by its text alone cuts it.
void makeRoomForCaption(QMessageBox &box);

// The real dialogs.
class WidgetPrompts : public Prompts
{
public:
    QMessageBox::StandardButton message(const MessageRequest &request) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    std::optional<QFont> font(const QFont &initial, const QString &caption) override;
    std::optional<QColor> color(const QColor &initial, const QString &caption) override;
    bool printDialog(QPrinter *printer, bool offerSelection, bool offerPageRange) override;
    int execDialog(QDialog *dialog) override;
};
