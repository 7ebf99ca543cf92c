/*
 * Sends the program's questions and messages through one replaceable Prompts object, by default
 * one that shows Qt's own widget dialogs. The short helpers fill in a caption, icon and buttons
 * and end in message on the installed object, while other callers reach it through prompts(). The
 * widget versions run each dialog modally and hand the answer back as a value, with cancelling
 * told apart by an empty result, false or a missing optional.
 */
#include "prompts.h"

#include "app/core/product.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>

// Made at the first call, so it is ready however early a prompt is needed. It is returned by
// reference so that installPrompts can replace what it holds.
static std::unique_ptr<Prompts> &current()
{
    static std::unique_ptr<Prompts> p = std::make_unique<WidgetPrompts>();
    return p;
}

Prompts &prompts()
{
    return *current();
}

// Returns the former object to the caller, who can pass it in again to restore it. Null installs
// the default, so the slot is never left empty and prompts() may dereference it. A reference taken
// from prompts() earlier lasts only as long as the former object is kept.
std::unique_ptr<Prompts> installPrompts(std::unique_ptr<Prompts> p)
{
    std::unique_ptr<Prompts> old = std::move(current());
    current() = p ? std::move(p) : std::make_unique<WidgetPrompts>();
    return old;
}

QMessageBox::StandardButton ShowAppMessage(const QString &text, const QString &caption,
                                           MessageFlags flags)
{
    MessageRequest r{text, caption.isEmpty() ? QString::fromLatin1(Product::Name) : caption, flags};
    return prompts().message(r);
}

void ShowError(const QString &text)
{
    ShowAppMessage(text, QCoreApplication::translate("Messages", "Error"),
                   {QMessageBox::Warning, QMessageBox::Ok});
}

// Only Yes gives true; any other answer counts as a refusal. NoButton leaves the choice of default
// button to the message box.
bool AskConfirm(const QString &text)
{
    return ShowAppMessage(text, QCoreApplication::translate("Messages", "Confirm"),
                          {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton}) == QMessageBox::Yes;
}

void ShowInfo(const QString &text)
{
    ShowAppMessage(text, {}, {QMessageBox::Information, QMessageBox::Ok});
}

static QWidget *dialogParent()
{
    // Null when no window of the program is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

// A message box takes its width from its text, so a long caption over a short text would be cut
// off. An invisible row of zero height widens the box instead. A box whose layout is not a grid is
// left as it is.
void makeRoomForCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont title = box.font();
    title.setBold(true);
    const QFontMetrics fm(title);
    // The frame's icon and its buttons, each about as wide as the title bar is high.
    const int frame = 5 * (fm.height() + 6);
    const QScreen *screen = box.screen();
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
    // With a font height of 16 the frame counts as 5 * 22 = 110, so a caption 300 wide asks for
    // 410. On a screen 1920 wide the limit is 1440.
    const int width = qMin(fm.horizontalAdvance(box.windowTitle()) + frame, most);
    // Spans all columns, so the row widens the box as a whole rather than one column; the layout
    // owns the spacer.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::StandardButton WidgetPrompts::message(const MessageRequest &r)
{
    QMessageBox box(r.flags.icon, r.caption, r.text, r.flags.buttons, dialogParent());
    makeRoomForCaption(box);
    if (r.flags.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.flags.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

FileDialogResult WidgetPrompts::fileDialog(const FileDialogRequest &r)
{
    // A start folder that no longer exists would show up as a file name: start at home.
    QString start = r.directory;
    const QFileInfo startInfo(start);
    // A path is kept when it is a folder or when its parent folder exists, so a file name in an
    // existing folder can serve as the start. An empty path is left for Qt to decide.
    if (!start.isEmpty() && !startInfo.isDir() && !startInfo.absoluteDir().exists())
        start = QDir::homePath();
    QFileDialog dlg(dialogParent(), r.caption, start);
    // Our own dialog, so that the read-only choice and the preview panel can live in it.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    switch (r.mode) {
    case FileDialogRequest::Mode::OpenFiles:
        dlg.setFileMode(QFileDialog::ExistingFiles);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileDialogRequest::Mode::SaveFile:
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileDialogRequest::Mode::Folder:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!r.nameFilters.isEmpty())
        dlg.setNameFilters(r.nameFilters);
    if (!r.selectedFilter.isEmpty())
        dlg.selectNameFilter(r.selectedFilter);
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix);
    QCheckBox *readOnly = nullptr;
    // The extra widgets need the grid of Qt's own dialog; without one neither is added, and
    // readOnly stays null.
    if (auto *grid = qobject_cast<QGridLayout *>(dlg.layout())) {
        const int row = grid->rowCount();
        if (r.offerReadOnly) {
            readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dlg);
            readOnly->setChecked(r.readOnly);
            grid->addWidget(readOnly, row, 0, 1, grid->columnCount());
        }
        if (r.extension) {
            // The row count is asked for again because the check box may have taken a row: from 4
            // rows, the check box gets row 4 and the panel row 5, or row 4 without the check box.
            grid->addWidget(r.extension, grid->rowCount(), 0, 1, grid->columnCount());
            // Taking the panel out of an earlier dialog with setParent hid it, so it has to be
            // shown again.
            r.extension->show();
        }
    }
    if (r.currentChanged)
        QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, r.currentChanged);
    FileDialogResult result;
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Must come before the return for a cancelled dialog too, as dlg deletes its remaining
    // children when it goes out of scope.
    if (r.extension)
        r.extension->setParent(nullptr); // the caller owns the panel
    if (!ok)
        return result;
    result.files = dlg.selectedFiles();
    result.selectedFilter = dlg.selectedNameFilter();
    // False when the check box was not offered.
    result.readOnly = readOnly && readOnly->isChecked();
    return result;
}

std::optional<QFont> WidgetPrompts::font(const QFont &initial, const QString &caption)
{
    bool ok = false;
    // On cancel getFont returns the initial font, so only ok tells a cancel from choosing the same
    // font again.
    QFont f = QFontDialog::getFont(&ok, initial, dialogParent(), caption);
    if (!ok)
        return std::nullopt;
    return f;
}

std::optional<QColor> WidgetPrompts::color(const QColor &initial, const QString &caption)
{
    // A cancelled colour dialog returns an invalid colour.
    const QColor c = QColorDialog::getColor(initial, dialogParent(), caption);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

bool WidgetPrompts::printDialog(QPrinter *printer, bool offerSelection, bool offerPageRange)
{
    QPrintDialog dlg(printer, dialogParent());
    QAbstractPrintDialog::PrintDialogOptions opts = dlg.options();
    // Passing false also clears an option that was already set; the dialog's other options stay as
    // they were.
    opts.setFlag(QAbstractPrintDialog::PrintSelection, offerSelection);
    opts.setFlag(QAbstractPrintDialog::PrintPageRange, offerPageRange);
    dlg.setOptions(opts);
    return dlg.exec() == QDialog::Accepted;
}

int WidgetPrompts::execDialog(QDialog *dialog)
{
    // Running a ready-made dialog through this object lets an installed replacement answer for it
    // without showing it.
    return dialog->exec();
}
