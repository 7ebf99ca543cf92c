// Compare Files on real documents in the main window: the selection dialog, the side panes and
// their colours, the options, the merged pane and its commands, the difference listing, the
// settings the window keeps, and runs stopped or cut short.

#include "app/core/schemecolours.h"
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "compare/ui/compareselect.h"
#include "compare/ui/comparewindow.h"
#include "compare/ui/diffcontrol.h"
#include "windowtest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// The rows of a pane as text, number (left out when 0) and colour: "b2M", "3A", "-A" for a
// placeholder. Colours: U unchanged, A added, D deleted, M modified.
QString rowsOf(const TDiffControl *pane)
{
    QStringList parts;
    const TDiffLines &lines = pane->Lines();
    for (int r = 0; r < lines.count(); ++r) {
        QString part = lines.text(r);
        if (part.isEmpty())
            part = QStringLiteral("-");
        if (lines.number(r) != 0)
            part += QString::number(lines.number(r));
        part += QLatin1Char("UADM"[lines.colour(r) & 3]);
        parts << part;
    }
    return parts.join(' ');
}

int colouredRows(const TDiffControl *pane)
{
    int n = 0;
    for (int r = 0; r < pane->Lines().count(); ++r)
        n += pane->Lines().colour(r) != 0;
    return n;
}

} // namespace

class TestCompareWindow : public VellumoTest::WindowTest
{
    Q_OBJECT

    using Check = std::function<void(TfrmCompare &)>;

    QString open(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir->write(name, text);
        tabs().OpenDocument(path, false, false);
        return path;
    }
    void activate(const QString &name)
    {
        for (DocumentTab *t : tabs().tabs())
            if (t->fileName() == name)
                m_w->workspace().activate(t->document());
    }
    Document *document(const QString &name)
    {
        for (DocumentTab *t : tabs().tabs())
            if (t->fileName() == name)
                return t->document();
        return nullptr;
    }
    QString lastMessage() const
    {
        return m_prompts->messages().value(m_prompts->messages().size() - 1);
    }

    // Runs Compare Files from the active document against the document named file2: picks it
    // in the selection dialog and runs check on the compare window once it has compared.
    void compareWith(const QString &file2, const Check &check)
    {
        m_prompts->answerDialog([file2](QDialog *d) {
            auto *s = qobject_cast<TfrmCompareSelect *>(d);
            if (!s)
                return int(QDialog::Rejected);
            s->show(); // being shown fills the list
            for (int i = 0; i < s->lstFiles->count(); ++i)
                if (s->lstFiles->item(i)->text() == file2)
                    s->lstFiles->setCurrentRow(i);
            s->cmdCompare->click();
            return int(QDialog::Accepted);
        });
        m_prompts->answerDialog([check](QDialog *d) {
            if (auto *w = qobject_cast<TfrmCompare *>(d))
                runWindow(*w, check);
            return int(QDialog::Accepted);
        });
        m_w->action(QStringLiteral("actFileCompare"))->trigger();
        QCOMPARE(m_prompts->pendingAnswers(), 0);
    }
    static void runWindow(TfrmCompare &w, const Check &check)
    {
        QSignalSpy done(&w, &TfrmCompare::comparisonFinished);
        w.show();
        QVERIFY(w.isComparing() || done.count() == 1);
        QTRY_COMPARE(done.count(), 1);
        check(w);
    }
    // Toggles an option that rebuilds the comparison and waits for the new result.
    static void toggleAndWait(TfrmCompare &w, QAction *option)
    {
        QSignalSpy done(&w, &TfrmCompare::comparisonFinished);
        option->trigger();
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.front().front().toBool(), true);
    }
    // A new document made by the window: its lines as the program stores them.
    QStringList newDocumentLines(const QString &name)
    {
        Document *d = document(name);
        if (!d)
            return {QStringLiteral("<no document %1>").arg(name)};
        return QString::fromUtf8(d->view1()->bytes()).split(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installCompare);
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void commandNeedsTwoDocuments()
    {
        QAction *a = m_w->action(QStringLiteral("actFileCompare"));
        open(QStringLiteral("one.txt"), "a\n");
        QVERIFY(!a->isEnabled());
        open(QStringLiteral("two.txt"), "a\n");
        QVERIFY(a->isEnabled());
    }

    // A document not shown yet is compared from the text its tab holds.
    void comparedWithADocumentNotShownYet()
    {
        const QString a = m_dir->write(QStringLiteral("a.txt"), "alpha\nbeta\n");
        const QString b = m_dir->write(QStringLiteral("b.txt"), "alpha\nBETA\n");
        tabs().OpenDocuments({b, a});
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("alpha1U beta2M"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("alpha1U BETA2M"));
        });
        QVERIFY(!document(b)->hasView());
    }

    // The list holds the other documents in the order they were made; only the active one's
    // exact name is left out, so two names that differ only in case both appear. Compare with
    // nothing selected does nothing; Sort sorts.
    void selectionListsTheOtherDocuments()
    {
        const QString upper = open(QStringLiteral("Notes.txt"), "upper\n");
        const QString zeta = open(QStringLiteral("zeta.txt"), "z\n");
        const QString lower = open(QStringLiteral("notes.txt"), "lower\n");
        m_w->workspace().newDocument(QStringLiteral("new"));
        const QString active = open(QStringLiteral("active.txt"), "a\n");
        m_prompts->answerDialog([&](QDialog *d) {
            auto *s = qobject_cast<TfrmCompareSelect *>(d);
            if (!s)
                return int(QDialog::Rejected);
            s->show();
            [&] {
                QCOMPARE(s->windowTitle(), QStringLiteral("Select Comparison File"));
                QCOMPARE(s->lblHeader->text(), QStringLiteral("Compare ") + active + " to");
                QStringList names;
                for (int i = 0; i < s->lstFiles->count(); ++i)
                    names << s->lstFiles->item(i)->text();
                QCOMPARE(names, (QStringList{upper, zeta, lower, QStringLiteral("Untitled1")}));
                s->cmdCompare->click(); // nothing selected: no compare window is asked for
                QVERIFY(!s->isHidden());
                s->cmdSort->click();
                names.clear();
                for (int i = 0; i < s->lstFiles->count(); ++i)
                    names << s->lstFiles->item(i)->text();
                QCOMPARE(names.size(), 4);
                QCOMPARE(names.last(), QStringLiteral("Untitled1"));
                QVERIFY(names.indexOf(zeta) > names.indexOf(upper));
                QVERIFY(names.indexOf(zeta) > names.indexOf(lower));
            }();
            s->cmdClose->click();
            return s->result();
        });
        m_w->action(QStringLiteral("actFileCompare"))->trigger();
        QCOMPARE(m_prompts->asked().size(), 1);
    }

    void selectionDialogLayout()
    {
        open(QStringLiteral("a.txt"), "a\n");
        open(QStringLiteral("b.txt"), "b\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *s = qobject_cast<TfrmCompareSelect *>(d);
            s->show();
            s->resize(500, 320);
            [&] {
                QTRY_COMPARE(s->size(), QSize(500, 320));
                const int y = s->height() - 10 - s->cmdSort->height();
                QTRY_COMPARE(s->cmdSort->y(), y);
                QCOMPARE(s->cmdSort->x(), (s->width() - s->cmdSort->width()) / 2);
                QCOMPARE(s->cmdCompare->geometry().right() + 1 + 10, s->cmdSort->x());
                QCOMPARE(s->cmdClose->x(), s->cmdSort->geometry().right() + 1 + 10);
                QCOMPARE(s->cmdCompare->y(), y);
                QCOMPARE(s->cmdClose->y(), y);
                QCOMPARE(s->lstFiles->geometry().bottom() + 1 + 10, y);
                QVERIFY(s->lstFiles->y() > s->lblHeader->geometry().bottom());
            }();
            return int(QDialog::Rejected);
        });
        m_w->action(QStringLiteral("actFileCompare"))->trigger();
    }

    // Identical documents: no coloured row; Show Differences Only empties both panes; the
    // listing is its five header lines.
    void identicalDocuments()
    {
        const QString a = open(QStringLiteral("a.txt"), "one\ntwo\nthree\n");
        const QString b = open(QStringLiteral("b.txt"), "one\ntwo\nthree\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Compare Files"));
            QCOMPARE(w.pnlFile1->text(), a);
            QCOMPARE(w.pnlFile2->text(), b);
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("one1U two2U three3U"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("one1U two2U three3U"));
            w.mnuShowDifferencesOnly->trigger();
            QCOMPARE(w.Diff1->Lines().count(), 0);
            QCOMPARE(w.Diff2->Lines().count(), 0);
            w.mnuDifferenceListing->trigger();
        });
        QCOMPARE(lastMessage(), QStringLiteral("Difference listing created as Untitled1"));
        QCOMPARE(m_prompts->asked().last().icon, QMessageBox::Information);
        QCOMPARE(newDocumentLines(QStringLiteral("Untitled1")),
                 (QStringList{"Difference Report", "File 1: " + a, "File 2: " + b, "",
                              "File   Line", ""}));
        // The new document is the current one, its caret after the text and nothing selected.
        EditorView *v = m_w->workspace().currentView();
        QCOMPARE(m_w->workspace().documentOf(v), document(QStringLiteral("Untitled1")));
        QVERIFY(!v->hasSelection());
        QCOMPARE(v->caretLine(), 5);
    }

    // One line changed in the middle: one modified pair, and the listing shows both lines.
    void changedMiddleLine()
    {
        const QString a = open(QStringLiteral("a.txt"), "alpha\nbeta\ngamma\n");
        const QString b = open(QStringLiteral("b.txt"), "alpha\nBETA two\ngamma\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("alpha1U beta2M gamma3U"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("alpha1U BETA two2M gamma3U"));
            // The listing does not follow Show Differences Only.
            w.mnuShowDifferencesOnly->trigger();
            w.mnuDifferenceListing->trigger();
        });
        QCOMPARE(newDocumentLines(QStringLiteral("Untitled1")).mid(5),
                 (QStringList{"   1      2  beta", "   2      2  BETA two", "", ""}));
    }

    // Lines added at the end of file 2: placeholders without numbers on the left.
    void linesAddedAtTheEnd()
    {
        const QString a = open(QStringLiteral("a.txt"), "x\ny\n");
        const QString b = open(QStringLiteral("b.txt"), "x\ny\nnew 1\nnew 2\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("x1U y2U -A -A"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("x1U y2U new 13A new 24A"));
            QCOMPARE(w.Diff1->MaxLineNum(), 2);
            QCOMPARE(w.Diff2->MaxLineNum(), 4);
            w.mnuDifferenceListing->trigger();
        });
        QCOMPARE(newDocumentLines(QStringLiteral("Untitled1")).mid(5),
                 (QStringList{"   2      3  new 1", "", "   2      4  new 2", "", ""}));
    }

    // Comparing with an empty document shows the other side whole, as added or deleted.
    void emptyDocumentShowsTheOtherSideWhole()
    {
        const QString a = open(QStringLiteral("a.txt"), "p\nq\n");
        const QString empty = open(QStringLiteral("empty.txt"), "");
        activate(a);
        compareWith(empty, [&](TfrmCompare &w) {
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("p1D q2D"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("-D -D"));
        });
        activate(empty);
        compareWith(a, [&](TfrmCompare &w) {
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("-A -A"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("p1A q2A"));
        });
    }

    // Ignore Blanks: texts that differ only in indentation show no coloured row, while the
    // panes keep each text with its blanks and its letter case. Ignore Case likewise.
    void ignoreOptionsRebuild()
    {
        const QString a = open(QStringLiteral("a.c"), "int f()\n{\n    return X;\n}\n");
        const QString b = open(QStringLiteral("b.c"), "int f()\n{\n\treturn X;\n}\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(colouredRows(w.Diff1), 1);
            QVERIFY(!w.mnuIgnoreBlanks->isChecked());
            toggleAndWait(w, w.mnuIgnoreBlanks);
            QVERIFY(w.mnuIgnoreBlanks->isChecked());
            QCOMPARE(colouredRows(w.Diff1), 0);
            QCOMPARE(colouredRows(w.Diff2), 0);
            QCOMPARE(w.Diff1->Lines().text(2), QStringLiteral("    return X;"));
            QCOMPARE(w.Diff2->Lines().text(2), QStringLiteral("\treturn X;"));
            toggleAndWait(w, w.mnuIgnoreBlanks);
            QCOMPARE(colouredRows(w.Diff1), 1);
        });
        const QString c = open(QStringLiteral("c.c"), "int f()\n{\n    RETURN x;\n}\n");
        activate(a);
        compareWith(c, [&](TfrmCompare &w) {
            QVERIFY(!w.mnuIgnoreCase->isChecked()); // the options start off in every window
            QCOMPARE(colouredRows(w.Diff1), 1);
            toggleAndWait(w, w.mnuIgnoreCase);
            QCOMPARE(colouredRows(w.Diff1), 0);
            QCOMPARE(w.Diff2->Lines().text(2), QStringLiteral("    RETURN x;"));
        });
    }

    // Show Differences Only keeps the file line numbers, so they jump.
    void differencesOnlyKeepFileNumbers()
    {
        const QString a = open(QStringLiteral("a.txt"), "1\n2\n3\n4\n5\n6\n7\n8\n");
        const QString b = open(QStringLiteral("b.txt"), "1\n2\nthree\n4\n5\n6\n8\n9\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            w.mnuShowDifferencesOnly->trigger();
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("33M 77D -A"));
            QCOMPARE(rowsOf(w.Diff2), QStringLiteral("three3M -D 98A"));
            w.mnuShowDifferencesOnly->trigger();
            QCOMPARE(w.Diff1->Lines().count(), 9);
        });
    }

    // Matching Lines Only, then Save Merged File: as many lines as rows, empty where the
    // rows differ. From Left and From Right give each file with empty lines for the other's.
    void mergeAndSaveMergedFile()
    {
        const QString a = open(QStringLiteral("a.txt"), "keep\nold\nsame\ngone\n");
        const QByteArray bBytes = "keep\nnew\nsame\nextra\n";
        const QString b = open(QStringLiteral("b.txt"), bBytes);
        activate(a);
        const QByteArray aBytes = document(a)->view1()->bytes();
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(rowsOf(w.Diff1), QStringLiteral("keep1U old2M same3U gone4M"));
            QVERIFY(!w.mnuSaveMerged->isEnabled());
            QVERIFY(!w.mergedPaneShown());
            QVERIFY(w.DiffMerge->isHidden());
            w.mnuMergeMatching->trigger();
            QVERIFY(w.mergedPaneShown());
            QVERIFY(!w.DiffMerge->isHidden());
            QVERIFY(w.mnuSaveMerged->isEnabled());
            QVERIFY(w.Diff1->UseFocusRect());
            QVERIFY(!w.DiffMerge->UseFocusRect());
            QCOMPARE(rowsOf(w.DiffMerge), QStringLiteral("keep1U -2M same3U -4M"));
            w.mnuSaveMerged->trigger();
            w.mnuMergeRight->trigger();
            QCOMPARE(rowsOf(w.DiffMerge), QStringLiteral("keep1U new2M same3U extra4M"));
            QCOMPARE(w.DiffMerge->MaxLineNum(), 4);
            w.mnuSaveMerged->trigger();
        });
        QCOMPARE(m_prompts->messages(),
                 (QStringList{"Merged file saved as Untitled1", "Merged file saved as Untitled2"}));
        QCOMPARE(newDocumentLines(QStringLiteral("Untitled1")),
                 (QStringList{"keep", "", "same", "", ""}));
        QCOMPARE(newDocumentLines(QStringLiteral("Untitled2")),
                 (QStringList{"keep", "new", "same", "extra", ""}));
        // Neither compared document changed.
        QCOMPARE(document(a)->view1()->bytes(), aBytes);
        QCOMPARE(document(b)->view1()->bytes(), bBytes);
        QVERIFY(!document(a)->view1()->isModified());
        QVERIFY(!document(b)->view1()->isModified());
    }

    // Untitled names come from the one counter every new document takes its number from.
    void untitledNumbersAreShared()
    {
        m_w->workspace().newDocument(QStringLiteral("first\n"));  // Untitled1
        m_w->workspace().newDocument(QStringLiteral("second\n")); // Untitled2
        activate(QStringLiteral("Untitled1"));
        compareWith(QStringLiteral("Untitled2"), [&](TfrmCompare &w) {
            QCOMPARE(w.pnlFile1->text(), QStringLiteral("Untitled1"));
            QCOMPARE(w.pnlFile2->text(), QStringLiteral("Untitled2"));
            w.mnuDifferenceListing->trigger();
            w.mnuMergeLeft->trigger();
            w.mnuSaveMerged->trigger();
        });
        QCOMPARE(m_prompts->messages(), (QStringList{"Difference listing created as Untitled3",
                                                     "Merged file saved as Untitled4"}));
        QCOMPARE(newDocumentLines(QStringLiteral("Untitled3")).mid(1, 2),
                 (QStringList{"File 1: Untitled1", "File 2: Untitled2"}));
        m_w->workspace().newDocument();
        QVERIFY(document(QStringLiteral("Untitled5")));
    }

    // The second document is the one of the chosen name, even beside one whose name differs
    // only in letter case.
    void secondDocumentByItsOwnName()
    {
        open(QStringLiteral("Data.txt"), "upper\n");
        const QString lower = open(QStringLiteral("data.txt"), "lower\n");
        const QString a = open(QStringLiteral("a.txt"), "a\n");
        activate(a);
        compareWith(lower,
                    [&](TfrmCompare &w) { QCOMPARE(rowsOf(w.Diff2), QStringLiteral("lower1M")); });
    }

    // Merge Focused Text: a click on a coloured row makes a block of its run; with that pane
    // focused the Merge menu offers the command, which copies the block into the merged pane.
    void mergeFocusedText()
    {
        const QString a = open(QStringLiteral("a.txt"), "same\nl1\nl2\nsame 2\nl3\n");
        const QString b = open(QStringLiteral("b.txt"), "same\nr1\nr2\nsame 2\nr3\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            const int h = w.Diff2->rowHeight();
            // Before a merge command the panes make no focus blocks.
            QTest::mouseClick(w.Diff2->viewport(), Qt::LeftButton, {}, QPoint(40, h + 2));
            QCOMPARE(w.Diff2->focusBlockLength(), 0);
            w.mnuMergeLeft->trigger();
            emit w.mnuMerge->aboutToShow();
            QVERIFY(!w.mnuMergeFocused->isEnabled());
            QTest::mouseClick(w.Diff2->viewport(), Qt::LeftButton, {}, QPoint(40, 2 * h + 2));
            QCOMPARE(w.Diff2->focusBlockStart(), 1);
            QCOMPARE(w.Diff2->focusBlockLength(), 2);
            QTRY_VERIFY(w.Diff2->hasFocus());
            emit w.mnuMerge->aboutToShow();
            QVERIFY(w.mnuMergeFocused->isEnabled());
            w.mnuMergeFocused->trigger();
            QCOMPARE(rowsOf(w.DiffMerge), QStringLiteral("same1U r12M r23M same 24U l35M"));
            // A click on an unchanged row clears the block.
            QTest::mouseClick(w.Diff2->viewport(), Qt::LeftButton, {}, QPoint(40, 2));
            QCOMPARE(w.Diff2->focusBlockLength(), 0);
            emit w.mnuMerge->aboutToShow();
            QVERIFY(!w.mnuMergeFocused->isEnabled());
            // Once the side panes show other rows than the merged pane was made from, their
            // blocks no longer line up with it.
            QTest::mouseClick(w.Diff1->viewport(), Qt::LeftButton, {}, QPoint(40, 4 * h + 2));
            QCOMPARE(w.Diff1->focusBlockLength(), 1);
            QTRY_VERIFY(w.Diff1->hasFocus());
            w.mnuShowDifferencesOnly->trigger();
            QTest::mouseClick(w.Diff1->viewport(), Qt::LeftButton, {}, QPoint(40, 2));
            QCOMPARE(w.Diff1->focusBlockLength(), 3);
            emit w.mnuMerge->aboutToShow();
            QVERIFY(!w.mnuMergeFocused->isEnabled());
            w.mnuMergeFocused->trigger();
            QCOMPARE(rowsOf(w.DiffMerge), QStringLiteral("same1U r12M r23M same 24U l35M"));
        });
    }

    // Scrolling one pane moves the others, vertically and horizontally; the merged pane joins
    // once it is shown.
    void panesScrollTogether()
    {
        QByteArray one, two;
        for (int i = 0; i < 300; ++i) {
            one += "line " + QByteArray::number(i) + QByteArray(200, 'x') + "\n";
            two += "line " + QByteArray::number(i % 7 == 0 ? -i : i) + QByteArray(200, 'x') + "\n";
        }
        const QString a = open(QStringLiteral("a.txt"), one);
        const QString b = open(QStringLiteral("b.txt"), two);
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            w.resize(800, 600);
            w.Diff2->verticalScrollBar()->setValue(120);
            QCOMPARE(w.Diff1->topRow(), 120);
            w.Diff1->horizontalScrollBar()->setValue(50);
            QCOMPARE(w.Diff2->horizontalOffset(), 50);
            QCOMPARE(w.DiffMerge->topRow(), 0); // hidden: not part of it yet
            w.mnuMergeRight->trigger();
            QCOMPARE(w.DiffMerge->topRow(), 120);
            QCOMPARE(w.DiffMerge->horizontalOffset(), 50);
            w.DiffMerge->verticalScrollBar()->setValue(40);
            QCOMPARE(w.Diff1->topRow(), 40);
            QCOMPARE(w.Diff2->topRow(), 40);
            QTest::keyClick(w.Diff1, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(w.Diff2->topRow(), w.Diff1->topRow());
            QVERIFY(w.Diff1->topRow() > 200);
        });
    }

    // In the dark display the panes and the legend draw each colour darkened, hue kept, so
    // the light text reads on it; the chosen colours themselves stay as they are.
    void coloursFollowTheDarkDisplay()
    {
        const QString a = open(QStringLiteral("a.txt"), "a\nb\nc\n");
        const QString b = open(QStringLiteral("b.txt"), "a\nx\nc\nd\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            auto rgb = [](const QColor &c) { return Rgb(c.rgb() & 0xffffff); };
            SettingsStore::instance().setDarkColours(true);
            QTRY_VERIFY(w.Diff1->palette().color(QPalette::Base).lightness() < 128);
            for (TDiffControl *pane : {w.Diff1, w.Diff2, w.DiffMerge}) {
                const QColor text = pane->palette().color(QPalette::Text);
                for (int i : {1, 2, 3})
                    QVERIFY2(contrastRatio(rgb(pane->shownColor(i)), rgb(text)) >= MinimumContrast,
                             qPrintable(pane->shownColor(i).name()));
            }
            QCOMPARE(w.Diff2->color(1), QColor(0, 255, 255));
            QCOMPARE(w.Diff2->shownColor(1).hue(), QColor(0, 255, 255).hue());
            QTRY_COMPARE(w.pnlAdded->palette().color(QPalette::Window), w.Diff2->shownColor(1));
            QCOMPARE(w.pnlAdded->palette().color(QPalette::WindowText),
                     w.Diff1->palette().color(QPalette::Text));
            SettingsStore::instance().setDarkColours(false);
            QTRY_COMPARE(w.pnlAdded->palette().color(QPalette::Window), QColor(0, 255, 255));
            QCOMPARE(w.pnlAdded->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(w.Diff2->shownColor(1), QColor(0, 255, 255));
        });
    }

    // The colours: the defaults, the legend panels, a colour chosen in its dialog, and the
    // window's colours, position and size kept for the next window.
    void coloursAndPlacementPersist()
    {
        const QString a = open(QStringLiteral("a.txt"), "a\nb\nc\n");
        const QString b = open(QStringLiteral("b.txt"), "a\nx\nc\nd\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(w.Diff2->color(1), QColor(0, 255, 255));
            QCOMPARE(w.Diff1->color(2), QColor(255, 255, 0));
            QCOMPARE(w.Diff1->color(3), QColor(0, 255, 0));
            QCOMPARE(w.Diff1->color(1), QColor(Qt::white));
            QCOMPARE(w.Diff2->color(2), QColor(Qt::white));
            QCOMPARE(w.DiffMerge->color(3), w.Diff1->color(3));
            QCOMPARE(w.pnlModified->text(), QStringLiteral("Modified"));
            QCOMPARE(w.pnlAdded->palette().color(QPalette::Window), QColor(0, 255, 255));
            m_prompts->answerColor(QColor(200, 100, 50));
            w.mnuColorModified->trigger();
            QCOMPARE(w.Diff1->color(3), QColor(200, 100, 50));
            QCOMPARE(w.Diff2->color(3), QColor(200, 100, 50));
            QCOMPARE(w.pnlModified->palette().color(QPalette::Window), QColor(200, 100, 50));
            m_prompts->answerColor(QColor()); // cancelled: nothing changes
            w.mnuColorAdded->trigger();
            QCOMPARE(w.Diff2->color(1), QColor(0, 255, 255));
            w.move(60, 70);
            w.resize(640, 480);
        });
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(w.Diff1->color(3), QColor(200, 100, 50));
            QCOMPARE(w.size(), QSize(640, 480));
            QVERIFY(!w.mnuShowDifferencesOnly->isChecked());
        });
        QSettings &s = SettingsStore::instance().settings();
        QCOMPARE(s.value(QStringLiteral("frmCompare/dlgColorModified/Color")).toInt(),
                 200 | (100 << 8) | (50 << 16));
        QCOMPARE(s.value(QStringLiteral("frmCompare/Width")).toInt(), 640);
    }

    // A long comparison runs on a worker: the window answers meanwhile, Esc stops it and
    // leaves the panes empty, and a window closed in the middle of a run stops it safely.
    // The window goes while one of its panes has the focus: its base class hides it as it goes,
    // which moves the focus, and no part of the window that is already gone may answer.
    void goesWithTheFocusInAPane()
    {
        const QString a = open(QStringLiteral("a.txt"), "one\n");
        const QString b = open(QStringLiteral("b.txt"), "two\n");
        activate(a);
        QSignalSpy focus(qApp, &QApplication::focusChanged);
        {
            TfrmCompare w(m_w->workspace(), b, m_w.get());
            w.show();
            QApplication::setActiveWindow(&w);
            w.Diff1->setFocus();
            QTRY_VERIFY(w.Diff1->hasFocus());
            focus.clear();
        }
        QVERIFY(!focus.isEmpty()); // the focus left the pane as the window went
    }

    void longRunStopsOnEscapeAndOnClose()
    {
        // Three kinds of line at random: every line has partners, so the search is long.
        QByteArray one, two;
        quint32 seed = 7;
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int i = 0; i < 150000; ++i) {
            one += "abc"[next() % 3];
            one += '\n';
            two += "abc"[next() % 3];
            two += '\n';
        }
        const QString a = open(QStringLiteral("a.txt"), one);
        const QString b = open(QStringLiteral("b.txt"), two);
        activate(a);
        m_prompts->answerDialog([](QDialog *d) {
            auto *s = qobject_cast<TfrmCompareSelect *>(d);
            s->show();
            s->lstFiles->setCurrentRow(0);
            s->cmdCompare->click();
            return int(QDialog::Accepted);
        });
        m_prompts->answerDialog([](QDialog *d) {
            auto *w = qobject_cast<TfrmCompare *>(d);
            QSignalSpy done(w, &TfrmCompare::comparisonFinished);
            w->show();
            [&] {
                QVERIFY(w->isComparing());
                QVERIFY(!w->prgCompare->isHidden());
                QVERIFY(!w->mnuIgnoreBlanks->isEnabled()); // no second run meanwhile
                QTest::keyClick(w, Qt::Key_Escape);
                QTRY_COMPARE(done.count(), 1);
                QCOMPARE(done.front().front().toBool(), false);
                QVERIFY(!w->isHidden()); // Esc stopped the run, not the window
                QCOMPARE(w->pnlStatus->text(), QStringLiteral("Comparison stopped"));
                QCOMPARE(w->Diff1->Lines().count(), 0);
                QVERIFY(!w->mnuDifferenceListing->isEnabled());
                // Again, and this time the window goes while the engine runs.
                w->mnuIgnoreCase->trigger();
                QVERIFY(w->isComparing());
            }();
            return int(QDialog::Rejected);
        });
        m_w->action(QStringLiteral("actFileCompare"))->trigger();
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QCOMPARE(tabs().tabs().size(), 2);
    }

    void helpShowsItsContext()
    {
        const QString a = open(QStringLiteral("a.txt"), "a\n");
        const QString b = open(QStringLiteral("b.txt"), "b\n");
        activate(a);
        compareWith(b, [&](TfrmCompare &w) {
            QCOMPARE(w.mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));
            w.mnuHelp->trigger();
        });
        auto *help = m_w->findChild<QWidget *>(QStringLiteral("frmHelp"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        help->close();
    }

    // The window runs modal (exec): help asked for from it must take keys while it is up, as
    // the window system delivers them (a blocked window gets none).
    void helpFromTheModalWindowTakesKeys()
    {
        const QString a = open(QStringLiteral("a.txt"), "a\n");
        const QString b = open(QStringLiteral("b.txt"), "b\n");
        activate(a);
        QString typed;
        compareWith(b, [&](TfrmCompare &w) {
            w.hide();
            VellumoTest::allowModal(&w);
            w.setWindowModality(Qt::ApplicationModal);
            w.show();
            QCOMPARE(QApplication::activeModalWidget(), &w);
            w.mnuHelp->trigger();
            auto *help = m_w->findChild<QWidget *>(QStringLiteral("frmHelp"));
            QVERIFY(help);
            QVERIFY(help->isVisible());
            auto *find = help->findChild<QLineEdit *>(QStringLiteral("txtFind"));
            QVERIFY(find);
            find->setFocus();
            QTest::keyClick(help->windowHandle(), 'x');
            QTest::keyClick(help->windowHandle(), 'y');
            typed = find->text();
            w.hide();
            w.setWindowModality(Qt::NonModal);
        });
        QCOMPARE(typed, QStringLiteral("xy"));
        auto *help = m_w->findChild<QWidget *>(QStringLiteral("frmHelp"));
        QVERIFY(help && help->isVisible());
        help->close();
    }
};

VELLUMO_GUI_TEST_MAIN(TestCompareWindow)
#include "tst_compare_window.moc"
