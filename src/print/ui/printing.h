#pragma once

#include "pagesetupdialog.h"
#include "print/core/printplan.h"
#include "printpages.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class EditorView;
class QPrinter;
class WorkControl;
class Workspace;

// The view's lines that a plan names, as they print: tabs expanded, line numbers in front,
// with the view's syntax styles when colored.
PrintContent buildPrintContent(const EditorView *view, const PrintPlan::Plan &plan, bool colored);
PrintPlan::Source printSource(const EditorView *view, int ordinal, bool colored);

// Print, Print Preview, Print All Files and Page Setup.
class Printing : public QObject
{
    Q_OBJECT
public:
    explicit Printing(Workspace &ws);

    TfrmPageSetup *pageSetup() const { return m_pageSetup; }

    // Prints (with the print dialog for page range and copies) or previews one view.
    void PrintDocument(EditorView *view, bool preview);
    // Every open document in the order they were made, whole, after one print dialog: one
    // print job in which each document starts on a page of its own.
    void printAllFiles();

    // The page layout of a print of view: ordinal -1 for Print and Preview, 1, 2, ... for the
    // documents of Print All Files.
    PrintPages makePages(EditorView *view, bool preview, int ordinal) const;

private:
    struct Job
    {
        PrintPages *pages;
        int from, to; // 1-based pages
    };
    // One print or preview from its first layout to the last page drawn; the steps run one
    // after the other on the long-work service, each going on from the one before.
    struct Run;
    // Draws the run's jobs on its printer as one print job, copies times when the printing
    // system does not make the copies.
    void render(const std::shared_ptr<Run> &run);
    // Lays out the run's pages from the index-th on for its printer, then goes on to next;
    // nothing more happens when the user stops it.
    void layOut(const std::shared_ptr<Run> &run, size_t index, std::function<void()> next);
    void runStep(const QString &label, size_t inputSize, std::function<void(WorkControl &)> compute,
                 std::function<void()> apply, std::function<void(bool)> ended = {});
    void configure(QPrinter &printer, const PrintJobSpec &request) const;

    Workspace &m_ws;
    QPointer<TfrmPageSetup> m_pageSetup;
    bool m_running = false; // one print at a time
};

// Adds page setup, printing, export and e-mail to a main window.
void installPrinting(Workspace &ws);
