/*
 * Gives the current document another encoding or other line ends, chosen from two commands with a
 * dialog or from two popup menus. Every route ends in reopenWithEncoding, saveWithEncoding or
 * convertLineEnds, which check the tab again themselves, so they do not depend on a menu having
 * greyed out the right entries. Reopening reads the file from disk again and can lose changes.
 * Saving with an encoding writes nothing yet: it sets the tab's encoding and marks the document as
 * modified. Converting line ends edits the text and then the tab's record of it.
 */
#include "encodingcommands.h"

#include "documentfiles.h"
#include "documenttab.h"
#include "documenttabs.h"
#include "editorview.h"
#include "mainwindow.h"
#include "prompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

using Encodings::Encoding;

// Both menus belong to the main window, which deletes them. The window's command set must be ready
// before this runs, since two commands are bound here.
EncodingCommands::EncodingCommands(TfrmMain *main, DocumentTabs *tabs, DocumentFiles *files)
    : QObject(main), m_main(main), m_tabs(tabs), m_files(files), m_encodingMenu(new QMenu(main)),
      m_lineEndMenu(new QMenu(main))
{
    m_encodingMenu->setObjectName(QStringLiteral("popEncoding"));
    m_lineEndMenu->setObjectName(QStringLiteral("popLineEnds"));
    fillMenus();
    CommandSet &c = main->commands();
    c.bind(Cmd::actFileReopenWithEncoding, [this] {
        DocumentTab *tab = m_tabs->CurrentTab();
        // Checked before the dialog opens, so nobody picks an encoding for a tab that cannot be
        // read again.
        if (!tab || tab->kind() != DocumentTab::Regular)
            return;
        if (const auto e = askEncoding(QStringLiteral("Reopen With Encoding"), tab->encoding()))
            reopenWithEncoding(tab, *e);
    });
    c.bind(Cmd::actFileSaveWithEncoding, [this] {
        DocumentTab *tab = m_tabs->CurrentTab();
        // Looser than for reopening: a New document has no file to read again but can still be
        // saved.
        if (!tab || tab->kind() == DocumentTab::Binary)
            return;
        if (const auto e = askEncoding(QStringLiteral("Save With Encoding"), tab->encoding()))
            saveWithEncoding(tab, *e);
    });
}

void EncodingCommands::fillMenus()
{
    QMenu *reopen = m_encodingMenu->addMenu(QStringLiteral("Reopen With Encoding"));
    QMenu *save = m_encodingMenu->addMenu(QStringLiteral("Save With Encoding"));
    reopen->setObjectName(QStringLiteral("popReopenWithEncoding"));
    save->setObjectName(QStringLiteral("popSaveWithEncoding"));
    // The menus are filled once, so an entry holds its encoding by value and looks up the current
    // tab when it is chosen, not when it is made.
    for (const Encoding e : Encodings::all()) {
        reopen->addAction(Encodings::name(e), this, [this, e] {
            if (DocumentTab *tab = m_tabs->CurrentTab())
                reopenWithEncoding(tab, e);
        });
        save->addAction(Encodings::name(e), this, [this, e] {
            if (DocumentTab *tab = m_tabs->CurrentTab())
                saveWithEncoding(tab, e);
        });
    }
    for (const LineEnd e : {LineEnd::LF, LineEnd::CRLF, LineEnd::CR})
        m_lineEndMenu->addAction(Encodings::lineEndName(e), this, [this, e] {
            if (DocumentTab *tab = m_tabs->CurrentTab())
                convertLineEnds(tab, e);
        });
    // What the current document allows is set as the menus open.
    connect(m_encodingMenu, &QMenu::aboutToShow, this, [this, reopen, save] {
        const DocumentTab *tab = m_tabs->CurrentTab();
        // The two submenus are set apart from each other, because a New or read-only document may
        // allow one of them and not the other.
        reopen->setEnabled(tab && tab->kind() == DocumentTab::Regular);
        save->setEnabled(tab && tab->kind() != DocumentTab::Binary && !tab->view1()->isReadOnly());
    });
    connect(m_lineEndMenu, &QMenu::aboutToShow, this, [this] {
        const DocumentTab *tab = m_tabs->CurrentTab();
        // The line ends all have the same condition, so the menu is switched as a whole.
        m_lineEndMenu->setEnabled(tab && tab->kind() != DocumentTab::Binary &&
                                  !tab->view1()->isReadOnly());
    });
}

void EncodingCommands::showEncodingMenu(const QPoint &at)
{
    if (m_tabs->CurrentTab())
        m_encodingMenu->popup(at);
}

void EncodingCommands::showLineEndMenu(const QPoint &at)
{
    if (m_tabs->CurrentTab())
        m_lineEndMenu->popup(at);
}

// Gives nothing when the dialog is cancelled or no row is current. The latter happens if now is
// not in the list: indexOf gives -1, which selects no row.
std::optional<Encoding> EncodingCommands::askEncoding(const QString &caption, Encoding now)
{
    QDialog dlg(m_main);
    dlg.setObjectName(QStringLiteral("frmEncoding"));
    dlg.setWindowTitle(caption);
    auto *list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstEncodings"));
    list->setAccessibleName(QStringLiteral("Encodings"));
    for (const Encoding e : Encodings::all())
        list->addItem(Encodings::name(e));
    // The rows were added in the order of all(), so an index there is also the row.
    list->setCurrentRow(int(Encodings::all().indexOf(now)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (prompts().execDialog(&dlg) != QDialog::Accepted || !list->currentItem())
        return std::nullopt;
    // The choice travels as the row's text, so fromName has to accept the names that name() gives.
    return Encodings::fromName(list->currentItem()->text());
}

bool EncodingCommands::reopenWithEncoding(DocumentTab *tab, Encoding e)
{
    if (tab->kind() != DocumentTab::Regular)
        return false;
    // Only a modified document asks. A refusal returns before anything is read, so the text stays
    // as it is.
    if (tab->view1()->isModified() &&
        !AskConfirm(tr("Reopening %1 in another encoding will cancel changes to the file.")
                        .arg(tab->fileName()) +
                    QStringLiteral("\r\n") + tr("Do you want to proceed?")))
        return false;
    const bool ok = m_files->reloadFromDisk(tab, e); // a failure is shown, the document kept
    m_main->UpdateStatusBar();
    return ok;
}

void EncodingCommands::saveWithEncoding(DocumentTab *tab, Encoding e)
{
    // Choosing the encoding already in use must not make an unchanged document count as modified.
    if (tab->kind() == DocumentTab::Binary || tab->view1()->isReadOnly() || tab->encoding() == e)
        return;
    tab->setEncoding(e);
    // The file on disk is still in the old encoding: the document differs from it now.
    tab->view1()->setModified(true);
    m_tabs->markChanged(tab);
    m_main->UpdateStatusBar();
}

// Goes ahead even if the tab already counts as e, since single lines may still end differently.
void EncodingCommands::convertLineEnds(DocumentTab *tab, LineEnd e)
{
    EditorView *v = tab->view1();
    if (tab->kind() == DocumentTab::Binary || v->isReadOnly())
        return;
    v->convertLineEnds(lineEndBytes(e));
    // A fresh record with just its first end set replaces the old one, once the text has been
    // converted.
    Encodings::LineEnds ends;
    ends.first = e;
    tab->setLineEnds(ends);
    m_main->UpdateStatusBar();
}
