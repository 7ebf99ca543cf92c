/*
 * Qt Test cases that change settings through real dialogs and run shell commands, then check the
 * stored settings, the open editors, the menu and the processes left behind. A test first queues a
 * script or an answer with m_prompts and then triggers the command; the script works the dialog's
 * controls while the command is running, and the checks on the outcome follow once it returns. The
 * window is started and stopped around each test, while SettingsStore is one shared instance.
 * Answers must be queued before the click that asks for them, in the order in which they will be
 * used.
 */
#include "app/core/settingsstore.h"
#include "app/ui/application.h"
#include "app/ui/commandset.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "options/ui/consolecommand.h"
#include "options/ui/optionscommands.h"
#include "options/ui/optionsdialog.h"
#include "options/ui/usertools.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

#include <signal.h>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

// Packs a colour with red in the lowest byte, the order Scintilla and the stored settings use, so
// that it compares directly with both. Yellow (255, 255, 0) becomes 0x00FFFF, or 65535.
static int bgr(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The Options, User Tools and Run DOS Command dialogs through their commands, on a shown
// window; every dialog is filled in by a script.
class TestOptions : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QByteArray &text, const char *name = "doc.txt")
    {
        // The text goes to disk first because the tab is opened from a path. The view returned is
        // whichever is current afterwards, so a later open() changes what CurrentView() gives but
        // not the pointer a test already holds.
        tabs().OpenDocument(m_dir->write(QLatin1String(name), text), false, false);
        return tabs().CurrentView();
    }
    void trigger(const char *name) { m_w->action(QLatin1String(name))->trigger(); }
    // The script fills in the dialog and closes it (or leaves it open, which counts as
    // Cancel); a failed check inside it fails the test.
    template <typename D> void withDialog(const char *command, std::function<void(D *)> script)
    {
        // Queued before the trigger, since the dialog is answered while the command is still
        // running. The script may therefore capture locals of the test by reference.
        m_prompts->answerDialog([script](QDialog *d) {
            auto *dlg = qobject_cast<D *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            script(dlg);
            // Hands back what the script's own clicks left. A QDialog that nobody accepted reports
            // Rejected, and this is also the result when a failed check returns early from the
            // script.
            return dlg->result();
        });
        trigger(command);
    }
    // Runs the Options dialog; fill changes the controls, then OK.
    void options(std::function<void(TfrmOptions *)> fill)
    {
        withDialog<TfrmOptions>("actOptions", [fill](TfrmOptions *d) {
            fill(d);
            // A failed check inside fill returns from fill alone, so OK is still clicked and the
            // dialog still closes.
            d->btnOK->click();
        });
    }
    static long sci(EditorView *v, unsigned msg, unsigned long w = 0)
    {
        return v->SendScintilla(msg, w);
    }
    static void setRow(QTableWidget *g, int row, const QString &a, const QString &b)
    {
        // The table owns its items and deletes the one being replaced, so a row can be set again
        // without cleaning up first.
        g->setItem(row, 0, new QTableWidgetItem(a));
        g->setItem(row, 1, new QTableWidgetItem(b));
    }
    static QString cell(QTableWidget *g, int row, int column)
    {
        // A cell that was never filled has no item at all; it reads as an empty string here, so
        // missing and blank cells compare alike.
        const QTableWidgetItem *i = g->item(row, column);
        return i ? i->text() : QString();
    }
    QString script(const char *name)
    {
        // Records its arguments, one a line, beside itself.
        const QString out = m_dir->path(QLatin1String(name) + QStringLiteral(".out"));
        // The shell's printf repeats its format for every argument, so a file name wrongly split
        // at a space would show up as two lines. The output path stands in single quotes and must
        // not contain one itself.
        const QString file = m_dir->write(
            QLatin1String(name),
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(out).toUtf8());
        // Adds the owner's execute bit to the permissions already there, so that the file can be
        // started by its path.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        return file;
    }

private slots:
    // Hides the inherited slot of the same name, so the base version has to be called by hand. Qt
    // Test runs this once, before the first init(), which means the options commands are
    // registered before a window is started.
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installOptionsCommands);
    }
    // Qt Test calls this pair around every test and around every data row, so each row begins with
    // a newly started window.
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    // With the German translation every page speaks German and its longer texts fit whole.
    void germanPagesFitTheirTexts()
    {
        // Puts English back in a destructor because a failed check returns from the test at once.
        // The translations belong to the application, so German would otherwise stay on for the
        // tests that follow.
        struct English
        {
            ~English() { VellumoApplication::installTranslations(QLocale(QLocale::English)); }
        } restore;
        QVERIFY(VellumoApplication::installTranslations(QLocale(QLocale::German)));
        // Shows that the script was reached: withDialog rejects a dialog of another type without
        // calling it, and the checks inside would then not have run.
        bool ran = false;
        withDialog<TfrmOptions>("actOptions", [&ran](TfrmOptions *d) {
            ran = true;
            // Visibility and laid-out widths mean something only once the dialog is on screen.
            d->show();
            QCOMPARE(d->windowTitle(), QStringLiteral("Optionen"));
            QCOMPARE(d->btnCancel->text(), QStringLiteral("&Abbrechen"));
            QVERIFY2(d->lblScreenFont->text().endsWith(QLatin1String(" Punkt")),
                     qPrintable(d->lblScreenFont->text()));
            for (int page = 0; page < d->PageControl1->count(); ++page) {
                d->PageControl1->setCurrentIndex(page);
                QTRY_VERIFY(d->PageControl1->widget(page)->isVisible());
                // The search covers the whole dialog, pages in the background included; the
                // visibility test narrows it to the current page and the controls around the
                // pages.
                for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                    if (b->isVisible())
                        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
                // Labels that wrap are left out, since they may be narrower than their size hint
                // and continue on further lines.
                for (QLabel *l : d->findChildren<QLabel *>())
                    if (l->isVisible() && !l->wordWrap())
                        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            }
            d->reject();
        });
        QVERIFY(ran);
    }

    void okAppliesToOpenViews()
    {
        EditorView *v = open("a\tb\n");
        // The edit marks the document as changed, which the caption shows as " *". The mark must
        // survive the switch to full paths and back further down.
        v->insertAtCaret(QStringLiteral("x"));
        DocumentTab *tab = tabs().CurrentTab();
        QVERIFY(tabs().tabCaption(tab).endsWith(QLatin1String(" *")));
        // The screen font dialog offers fixed-pitch fonts only.
        QString family;
        // Keeps the last family that matches, so the machine needs at least one fixed-pitch font
        // besides Courier New. Names with a bracket are skipped because Qt adds the foundry that
        // way, as in "family [foundry]".
        for (const QString &f : QFontDatabase::families())
            if (QFontDatabase::isFixedPitch(f) && f != QLatin1String("Courier New") &&
                !f.contains(QLatin1Char('[')))
                family = f;
        QVERIFY(!family.isEmpty());
        options([&](TfrmOptions *d) {
            // The font dialog opens from inside this script, at the click on btnScreenFont, so its
            // answer is queued here before that click.
            m_prompts->answerDialog([&](QDialog *d) {
                auto *f = qobject_cast<QFontDialog *>(d);
                if (!f)
                    return int(QDialog::Rejected);
                QFont font(family, 14);
                // Bold is asked for on purpose: the checks below expect family and size to be
                // taken over and the weight to be dropped.
                font.setBold(true);
                f->setCurrentFont(font);
                return int(QDialog::Accepted);
            });
            d->spnSpacesInTab->setValue(3);
            d->chkReplaceTabs->setChecked(true);
            d->chkFullPathOnTabs->setChecked(true);
            d->spnAutosave->setValue(5);
            d->tabStyle->button(2)->setChecked(true);
            d->btnScreenFont->click();
        });
        QCOMPARE(sci(v, QsciScintillaBase::SCI_GETTABWIDTH), 3L);
        QCOMPARE(sci(v, QsciScintillaBase::SCI_GETUSETABS), 0L);
        QCOMPARE(tabs().tabCaption(tab), tab->fileName() + QStringLiteral(" *"));
        // The setting is in minutes and the timer in milliseconds, so 5 becomes 300000.
        QCOMPARE(m_w->autosaveTimer()->interval(), 5 * 60000);
        QVERIFY(m_w->autosaveTimer()->isActive());
        QCOMPARE(m_w->tabStyle(), 2);
        // Fonts: the screen font everywhere it shows, without bold.
        QTRY_COMPARE(m_w->fonts().screen.family(), family);
        QCOMPARE(m_w->fonts().screen.pointSize(), 14);
        QVERIFY(!m_w->fonts().screen.bold());
        QCOMPARE(m_w->outputList()->font().family(), family);
        QCOMPARE(m_w->outputList()->font().pointSize(), 14);
        QCOMPARE(settings().ScreenFontName(), family);
        QCOMPARE(settings().ScreenFontSize(), 14);

        options([](TfrmOptions *d) {
            d->chkFullPathOnTabs->setChecked(false);
            // Zero minutes switches autosave off, so the running timer has to stop rather than
            // fire with an interval of 0.
            d->spnAutosave->setValue(0);
        });
        QCOMPARE(tabs().tabCaption(tab), QStringLiteral("doc.txt *"));
        QVERIFY(!m_w->autosaveTimer()->isActive());
    }

    // The encoding of files that are not UTF-8: Windows-1252 until chosen, "Detect" among the
    // choices, each choice shown again when the dialog comes back.
    void legacyEncodingChoice()
    {
        options([](TfrmOptions *d) {
            QCOMPARE(d->cboLegacyEncoding->currentText(), QStringLiteral("Windows-1252"));
            QVERIFY(d->cboLegacyEncoding->findText(QStringLiteral("Shift_JIS")) >= 0);
            // findText gives -1 for a missing entry. UTF-8 must not be offered, because the choice
            // concerns files that are not UTF-8.
            QVERIFY(d->cboLegacyEncoding->findText(QStringLiteral("UTF-8")) < 0);
            d->cboLegacyEncoding->setCurrentText(QStringLiteral("Detect"));
        });
        QCOMPARE(settings().LegacyEncoding(), QStringLiteral("Detect"));
        options([](TfrmOptions *d) {
            QCOMPARE(d->cboLegacyEncoding->currentText(), QStringLiteral("Detect"));
            d->cboLegacyEncoding->setCurrentText(QStringLiteral("GB18030"));
        });
        QCOMPARE(settings().LegacyEncoding(), QStringLiteral("GB18030"));
    }

    // The completion list opening by itself follows the checkbox in the open views.
    void completionCheckbox()
    {
        EditorView *v = open("alpha alphabet\n");
        v->caretToEnd();
        QVERIFY(settings().AutoCompleteWords());
        options([](TfrmOptions *d) {
            QVERIFY(d->chkAutoCompleteWords->isChecked());
            d->chkAutoCompleteWords->setChecked(false);
        });
        QVERIFY(!settings().AutoCompleteWords());
        QTest::keyClicks(v, "alp");
        // Lets a list that opens by way of queued events appear before its absence is checked. A
        // retrying check would be no use here, as it would pass at the first look.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!v->completionsShown());
        options([](TfrmOptions *d) {
            QVERIFY(!d->chkAutoCompleteWords->isChecked());
            d->chkAutoCompleteWords->setChecked(true);
        });
        QVERIFY(settings().AutoCompleteWords());
        v->setFocus();
        // Completes the earlier "alp" to "alph", which begins both words of the first line, so
        // both are expected in the list.
        QTest::keyClicks(v, "h");
        QTRY_COMPARE(v->shownCompletions(), (QStringList{"alpha", "alphabet"}));
    }

    void backgroundAndLineHighlight_data()
    {
        // The type column is the button id in the highlight group: 0 for none, 1 for a filled
        // line, 2 for an outline. The last two columns separate the latter two, since an outlined
        // line counts as visible too.
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<bool>("lineShown");
        QTest::addColumn<bool>("frame");
        QTest::newRow("white, no highlight")
            << QColor(Qt::white) << 0 << QColor(Qt::white) << false << false;
        QTest::newRow("yellow, filled line")
            << QColor(Qt::yellow) << 1 << QColor(Qt::yellow) << true << false;
        QTest::newRow("yellow, outlined line")
            << QColor(Qt::yellow) << 2 << QColor(Qt::yellow) << true << true;
    }
    void backgroundAndLineHighlight()
    {
        QFETCH(QColor, chosen);
        QFETCH(int, type);
        QFETCH(QColor, paper);
        QFETCH(bool, lineShown);
        QFETCH(bool, frame);
        EditorView *v = open("text\n");
        options([&](TfrmOptions *d) {
            // The two colour answers are used in the order queued, the first for the background
            // and the second for the highlight, so the clicks below must keep that order.
            m_prompts->answerColor(chosen);
            m_prompts->answerColor(QColor(0x12, 0x34, 0x56));
            d->btnBackground->click();
            d->btnHighlight->click();
            d->highlightType->button(type)->setChecked(true);
        });
        QCOMPARE(settings().BackgroundColor(), bgr(chosen));
        QCOMPARE(settings().LineHighlightType(), type);
        QCOMPARE(sci(v, QsciScintillaBase::SCI_STYLEGETBACK, 0), long(bgr(paper)));
        QCOMPARE(sci(v, QsciScintillaBase::SCI_GETCARETLINEVISIBLE) != 0, lineShown);
        QCOMPARE(sci(v, QsciScintillaBase::SCI_GETCARETLINEFRAME) != 0, frame);
        // The highlight colour is compared for the filled line only. Its three bytes differ, so a
        // swap of red and blue would be noticed: 0x12, 0x34, 0x56 reads back as 0x563412.
        if (type == 1)
            QCOMPARE(sci(v, QsciScintillaBase::SCI_GETCARETLINEBACK), long(0x563412));
    }

    void cancelWritesNothing()
    {
        const int before = settings().SpacesInTab();
        withDialog<TfrmOptions>("actOptions", [before](TfrmOptions *d) {
            // Picks a value that differs from the stored one, 8 if it is 7 and otherwise 7, so
            // that an unwanted write cannot go unnoticed.
            d->spnSpacesInTab->setValue(before == 7 ? 8 : 7);
            d->btnCancel->click();
        });
        QCOMPARE(settings().SpacesInTab(), before);
    }

    void fileTypesGrid()
    {
        options([](TfrmOptions *d) {
            QCOMPARE(d->grdFileTypes->rowCount(), TfrmOptions::FileTypeRows);
            setRow(d->grdFileTypes, 0, "*.txt", "Text files");
            // A row without a description is dropped when OK saves the grid. The web pages entered
            // in row 2 therefore come back in row 1 the next time.
            setRow(d->grdFileTypes, 1, "*.c", "");
            setRow(d->grdFileTypes, 2, "*.htm;*.html", "Web pages");
        });
        // The same rows are kept in two forms: "description/pattern|" for the grid and
        // "description|pattern|" for the file filters.
        QCOMPARE(settings().settings().value("frmOptions/FileTypes").toString(),
                 QString("Text files/*.txt|Web pages/*.htm;*.html|"));
        QCOMPARE(settings().FileFilters(), QString("Text files|*.txt|Web pages|*.htm;*.html|"));
        // Stored at once.
        QSettings file(m_dir->settingsFile(), QSettings::IniFormat);
        QCOMPARE(file.value("frmMain/FileFilters").toString(),
                 QString("Text files|*.txt|Web pages|*.htm;*.html|"));

        options([this](TfrmOptions *d) {
            m_prompts->answer(QMessageBox::Yes);
            QTableWidget *g = d->grdFileTypes;
            QCOMPARE(cell(g, 1, 0), QString("*.htm;*.html"));
            QVERIFY(!d->btnMoveUp->isEnabled());
            QVERIFY(d->btnMoveDown->isEnabled());
            g->setCurrentCell(1, 0);
            QVERIFY(d->btnMoveUp->isEnabled());
            // Row 1 is the last filled row, so it cannot move down even though blank rows follow
            // it.
            QVERIFY(!d->btnMoveDown->isEnabled());
            d->btnMoveUp->click();
            QCOMPARE(g->currentRow(), 0);
            QCOMPARE(cell(g, 0, 1), QString("Web pages"));
            // After the move row 1 holds *.txt, which is the name the question must show. Deleting
            // it leaves the row count unchanged, with a blank row in the place of the entry.
            g->setCurrentCell(1, 0);
            d->btnTypeDelete->click();
            QCOMPARE(g->rowCount(), TfrmOptions::FileTypeRows);
            QCOMPARE(cell(g, 1, 0), QString());
        });
        QCOMPARE(m_prompts->messages().value(0), QString("Are you sure you want to delete *.txt?"));
        QCOMPARE(settings().settings().value("frmOptions/FileTypes").toString(),
                 QString("Web pages/*.htm;*.html|"));
    }

    void fileTypeWithSeparatorIsRefused()
    {
        const QString before = settings().settings().value("frmOptions/FileTypes").toString();
        withDialog<TfrmOptions>("actOptions", [this](TfrmOptions *d) {
            m_prompts->answer(QMessageBox::Ok);
            // The slash separates description from pattern in the stored string and the bar ends
            // an entry, so a description containing either could not be read back. OK must refuse,
            // keep the dialog open and select the offending row.
            setRow(d->grdFileTypes, 0, "*.txt", "Text/plain files");
            d->btnOK->click();
            QCOMPARE(d->result(), int(QDialog::Rejected)); // still open
            QCOMPARE(d->grdFileTypes->currentRow(), 0);
            d->btnCancel->click();
        });
        QCOMPARE(m_prompts->messages(),
                 QStringList{"The file description \"Text/plain files\" cannot contain \"/\" or "
                             "\"|\"."});
        QCOMPARE(settings().settings().value("frmOptions/FileTypes").toString(), before);
    }

    void associationsPage()
    {
        withDialog<TfrmOptions>("actOptions", [this](TfrmOptions *d) {
            m_prompts->answer(QMessageBox::Ok);
            d->PageControl1->setCurrentIndex(2);
            QVERIFY(!d->btnAdd->isEnabled());
            // The leading dot is removed when the extension is added, so the list shows "zqvx".
            // The field is cleared after a successful add.
            d->txtFileExt->setText(".zqvx");
            QVERIFY(d->btnAdd->isEnabled());
            d->btnAdd->click();
            QCOMPARE(d->txtFileExt->text(), QString());
            // An extension with a semicolon is refused with the error box answered above, and the
            // list stays at one entry.
            d->txtFileExt->setText("a;b");
            d->btnAdd->click();
            QCOMPARE(d->lstAssoc->count(), 1);
            QCOMPARE(d->lstAssoc->item(0)->text(), QString("zqvx"));
            d->btnCancel->click();
        });
        // asked() counts the scripted dialog as entry 0, so the message box raised inside it is
        // entry 1. messages() does not count the dialog, which is why the same box would be entry
        // 0 there.
        QCOMPARE(m_prompts->asked().value(1).caption, QString("Error"));
        // Cancel leaves the association in place.
        withDialog<TfrmOptions>("actOptions", [](TfrmOptions *d) {
            d->PageControl1->setCurrentIndex(2);
            QCOMPARE(d->lstAssoc->count(), 1);
            d->lstAssoc->setCurrentRow(0);
            QVERIFY(d->btnAssocDelete->isEnabled());
            d->btnAssocDelete->click();
            QCOMPARE(d->lstAssoc->count(), 0);
            d->btnCancel->click();
        });
    }

    void userToolsDialog()
    {
        // A tool is stored as one string, the description and the command with a backspace
        // character between them.
        settings().setUserTool1(QStringLiteral("One\bone"));
        settings().setUserTool2(QStringLiteral("Two\btwo"));
        settings().setUserTool3(QStringLiteral("Three\bthree"));
        withDialog<TfrmUserTools>("actConfigureUserTools", [this](TfrmUserTools *d) {
            m_prompts->answer(QMessageBox::Yes);
            QTableWidget *g = d->grdTools;
            QCOMPARE(g->rowCount(), 9);
            QVERIFY(!d->btnMoveUp->isEnabled());
            QVERIFY(d->btnMoveDown->isEnabled());
            g->setCurrentCell(1, 0);
            QVERIFY(d->btnMoveUp->isEnabled());
            d->btnDelete->click();
            // Deleting row 1 moves "Three" up into it and the grid keeps its nine rows. Row 1 is
            // then the last filled one, so it can no longer move down.
            QCOMPARE(cell(g, 1, 0), QString("Three"));
            QCOMPARE(g->rowCount(), 9);
            QVERIFY(!d->btnMoveDown->isEnabled());
            d->btnOK->click();
        });
        QCOMPARE(m_prompts->messages().value(0), QString("Are you sure you want to delete Two?"));
        QCOMPARE(settings().UserTool2(), QString("Three\bthree"));
        // The slot that became free holds just the separator, an entry with neither description
        // nor command, and its menu item is hidden.
        QCOMPARE(settings().UserTool3(), QString("\b"));
        CommandSet &c = m_w->commands();
        QCOMPARE(c.userTool(1)->text(), QString("&1 One"));
        QCOMPARE(c.userTool(2)->text(), QString("&2 Three"));
        QVERIFY(c.userTool(2)->isVisible());
        QVERIFY(!c.userTool(3)->isVisible());
    }

    void userToolsHalfFilledRowRefused()
    {
        withDialog<TfrmUserTools>("actConfigureUserTools", [this](TfrmUserTools *d) {
            m_prompts->answer(QMessageBox::Ok);
            // Grid rows count from 0 and tools from 1, so row 4 is UserTool5, the setting checked
            // at the end.
            setRow(d->grdTools, 4, "Only a description", "");
            d->btnOK->click();
            QVERIFY(d->isVisible() || d->result() != QDialog::Accepted);
            d->btnCancel->click();
        });
        QCOMPARE(m_prompts->messages().value(0),
                 QString("You have entered one or more tools with\n"
                         "either the description or command blank"));
        QCOMPARE(m_prompts->asked().value(1).icon, QMessageBox::Warning);
        QCOMPARE(settings().UserTool5(), QString());
    }

    void allEmptyRowsHideEveryItem()
    {
        settings().setUserTool4(QStringLiteral("Four\bfour"));
        withDialog<TfrmUserTools>("actConfigureUserTools", [](TfrmUserTools *d) {
            setRow(d->grdTools, 3, "", "");
            d->btnOK->click();
        });
        for (int n = 1; n <= 9; ++n) {
            // OK writes all nine slots, the blank ones as a lone separator, and not just the row
            // that was changed.
            QCOMPARE(settings().value(userToolKey(n)), QString("\b"));
            QVERIFY(!m_w->commands().userTool(n)->isVisible());
        }
    }

    void userToolStartsWithTheFileName_data()
    {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("expected"); // %D: the document's folder
        // %f gives the full path, or the title of a document that has no file yet; %n gives the
        // bare name and %p the folder including its final slash.
        QTest::newRow("%f saved") << "%f" << true << "%D/doc.txt";
        QTest::newRow("%f untitled") << "%f" << false << "Untitled1";
        QTest::newRow("%n") << "%n" << true << "doc.txt";
        QTest::newRow("%p with its slash") << "%p" << true << "%D/";
    }
    void userToolStartsWithTheFileName()
    {
        QFETCH(QString, placeholder);
        QFETCH(bool, saved);
        QFETCH(QString, expected);
        const QString tool = script("tool");
        if (saved)
            open("x\n");
        else
            m_w->workspace().newDocument();
        settings().setUserTool1(QStringLiteral("Tool\b") + tool + QLatin1Char(' ') + placeholder);
        // The tool is put into the settings directly, without the dialog, so the menu has to be
        // rebuilt by hand before its item is used.
        RebuildUserToolsMenu(m_w->workspace());
        m_w->commands().userTool(1)->trigger();
        const QString out = m_dir->path("tool.out");
        // The tool runs as a process of its own. The shell creates the output file before printf
        // fills it, so waiting for the file to exist would not be enough.
        QTRY_VERIFY(QFile::exists(out) && QFileInfo(out).size() > 0);
        QString want = expected;
        want.replace("%D", QFileInfo(m_dir->path("doc.txt")).absolutePath());
        QCOMPARE(QString::fromUtf8(VellumoTest::Workspace::read(out)), want + "\n");
    }

    void userToolThatCannotStart()
    {
        open("x\n");
        m_prompts->answer(QMessageBox::Ok);
        // The %n attached to the program name is not replaced: the message quotes the name as it
        // was typed and leaves out the %f argument.
        settings().setUserTool1(QStringLiteral("Tool\bno-such-program%n %f"));
        m_w->commands().userTool(1)->trigger();
        QCOMPARE(m_prompts->messages().value(0),
                 QString("Unable to execute command no-such-program%n "));
        QCOMPARE(m_prompts->asked().value(0).caption, QString("Error"));
    }

    void consoleCapturesOutput_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noOutput");
        // Lines are joined with CR LF, blank lines are kept and the final line end is dropped.
        QTest::newRow("lines") << "printf 'one\\n\\ntwo\\n'"
                               << "one\r\n\r\ntwo" << false;
        QTest::newRow("nothing") << "true"
                                 << "" << true;
        // A single character still counts as no output: the warning appears, yet the "x" stays in
        // the document.
        QTest::newRow("one character") << "printf x"
                                       << "x" << true;
        QTest::newRow("standard error marked") << "echo bad >&2"
                                               << "[stderr] bad" << false;
        // cat ends at once only if its input is already at the end; with an open input the command
        // would hang until the wait below gives up.
        QTest::newRow("input closed") << "cat; echo done"
                                      << "done" << false;
    }
    void consoleCapturesOutput()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(bool, noOutput);
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            if (noOutput)
                m_prompts->answer(QMessageBox::Ok);
            // Created before the click so that the end of a very quick command is not missed. The
            // signal reports the end of the command, not of the dialog, which stays open until
            // btnCancel.
            QSignalSpy done(d, &TfrmDOS::finished);
            d->cboCommand->setEditText(command);
            d->btnOK->click();
            QVERIFY(done.wait(10000));
            d->btnCancel->click();
        });
        QCOMPARE(tabs().CurrentTab()->fileName(), QString("Untitled1"));
        QCOMPARE(tabs().CurrentView()->wholeText(), text);
        QCOMPARE(m_prompts->messages().contains("No output"), noOutput);
        if (noOutput)
            QCOMPARE(m_prompts->asked().value(1).icon, QMessageBox::Warning);
    }

    void consoleFileNameIsQuoted()
    {
        const QString victim = m_dir->write("victim", "keep");
        // Put unquoted into a shell line, this name would split at the semicolons and run "rm
        // victim". The command first changes to the document's folder, so that the rm would find
        // the file there.
        EditorView *v = open("data\n", "a;rm victim;b.txt");
        QVERIFY(v);
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            QSignalSpy done(d, &TfrmDOS::finished);
            d->cboCommand->setEditText(QStringLiteral("cd %p && cat %n"));
            d->btnOK->click();
            QVERIFY(done.wait(10000));
            d->btnCancel->click();
        });
        QCOMPARE(tabs().CurrentView()->wholeText(), QString("data"));
        QVERIFY(QFile::exists(victim));
    }

    void consoleHistory()
    {
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            // Returns whether the command ended within ten seconds. The dialog stays open in
            // between, so one dialog can run many commands.
            const auto run = [d](const QString &c) {
                QSignalSpy done(d, &TfrmDOS::finished);
                d->cboCommand->setEditText(c);
                d->btnOK->click();
                return done.wait(10000);
            };
            for (const char *c : {"echo a", "echo b", "echo a %f", "echo b"})
                QVERIFY(run(QLatin1String(c)));
            // The same command twice: one entry, at the top; kept as typed.
            QCOMPARE(d->history(), QStringList({"echo b", "echo a %f", "echo a"}));
            for (int i = 1; i <= 11; ++i)
                QVERIFY(run(QStringLiteral("echo %1").arg(i)));
            const QStringList h = d->history();
            // Eleven more commands overflow the history, which holds ten: "echo 11" down to "echo
            // 2" remain, while "echo 1" and the three earlier entries fall out.
            QCOMPARE(h.size(), 10);
            QCOMPARE(h.first(), QString("echo 11"));
            QCOMPARE(h.last(), QString("echo 2"));
            d->btnCancel->click();
        });
        // Every run writes to a tab of its own, a repeated command included: 4 + 11 = 15.
        QCOMPARE(tabs().tabs().size(), 15);
    }

    // The box over the history runs the command as typed, not an entry it begins.
    void consoleRunsTheTypedCommand()
    {
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            d->show(); // typed into as the user does
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const auto run = [d](const char *typed) {
                QSignalSpy done(d, &TfrmDOS::finished);
                d->activateWindow();
                d->cboCommand->setFocus();
                d->cboCommand->clearEditText();
                // Real key presses reach the line edit's completion, which setEditText would
                // bypass. With "echo ab" in the history, typing "echo a" must not be extended to
                // it.
                QTest::keyClicks(d->cboCommand->lineEdit(), QLatin1String(typed));
                d->btnOK->click();
                return done.wait(10000);
            };
            QVERIFY(run("echo ab"));
            QVERIFY(run("echo a"));
            QCOMPARE(d->history(), QStringList({"echo a", "echo ab"}));
            d->btnCancel->click();
        });
        QCOMPARE(tabs().CurrentView()->wholeText(), QString("a"));
    }

    void closingKeepsWhatTheCommandPrinted()
    {
        const QString ended = m_dir->path("ended");
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            d->cboCommand->setEditText(QStringLiteral("seq 1 3000; : > '%1'").arg(ended));
            d->btnOK->click();
            // The command is done before the window has read a byte of what it printed.
            QDeadlineTimer deadline(10000);
            // Sleeps without running the event loop, so that the output stays unread in the pipe.
            // The 3000 lines come to 13893 bytes, little enough for a Linux pipe to hold, so seq
            // can finish without a reader.
            while (!QFile::exists(ended) && !deadline.hasExpired())
                QThread::msleep(5);
            QVERIFY(QFile::exists(ended));
            d->btnCancel->click();
        });
        EditorView *v = tabs().CurrentView();
        // Closing has to collect the unread rest first. The last line end is dropped, which makes
        // 3000 lines and not 3001.
        QCOMPARE(v->lineCount(), 3000);
        QCOMPARE(v->line(0), QString("1"));
        QCOMPARE(v->line(2999), QString("3000"));
    }

    // A process that ended but was not yet collected by its new parent (a zombie) counts as
    // ended.
    static bool isRunning(pid_t pid)
    {
        // Signal 0 only asks whether the process exists. In the stat line the name stands in
        // parentheses and may itself contain one, so the search starts from the end; the state
        // letter follows ") ". In "123 (sleep) S" the last parenthesis is at 10 and the state at
        // 12.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (::kill(pid, 0) != 0 || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = stat.readAll();
        const qsizetype state = fields.lastIndexOf(')') + 2;
        return state < fields.size() && fields[state] != 'Z';
    }

    void stoppingEndsWhatTheCommandStarted()
    {
        const QString pidFile = m_dir->path("pid");
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            // The shell starts sleep in the background, writes down its process id and waits.
            // Cancel must therefore end a child of the shell and not just the shell itself.
            d->cboCommand->setEditText(
                QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile));
            d->btnOK->click();
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 10000);
            d->btnCancel->click();
        });
        const pid_t sleeper = pid_t(VellumoTest::Workspace::read(pidFile).trimmed().toInt());
        // An unreadable number turns into 0, which kill() would take to mean the test's own
        // process group.
        QVERIFY(sleeper > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(sleeper), 10000);
    }

    void closingTheOutputStopsTheCommand()
    {
        withDialog<TfrmDOS>("actDOSCommand", [&](TfrmDOS *d) {
            d->cboCommand->setEditText(QStringLiteral("echo start; sleep 30"));
            d->btnOK->click();
            // The text must show up while the command is still sleeping, so output has to reach
            // the document as it is printed and not at the end.
            QTRY_COMPARE_WITH_TIMEOUT(tabs().CurrentView()->wholeText(), QString("start"), 10000);
            tabs().CurrentView()->setModified(false);
            tabs().CloseDocument(true, false);
            // Checked directly, without waiting for events: the command must have stopped by the
            // time closing the document returns. Cancel must not open a new document afterwards
            // either.
            QVERIFY(!d->isRunning());
            d->btnCancel->click();
        });
        QCOMPARE(tabs().documentCount(), 0);
    }
};

// The class is declared in a source file, so the moc output has to be included here, after its
// definition.
VELLUMO_GUI_TEST_MAIN(TestOptions)
#include "tst_options.moc"
