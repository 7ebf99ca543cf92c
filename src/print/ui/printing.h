#pragma once

#include "pagesetupdialog.h"
#include "print/core/printplan.h"
#include "printpages.h"

#include <QObject>
#include <QPointer>

class EditorView;
class QPrinter;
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
    // Draws the jobs' pages on printer as one print job, copies times when the printing
    // system does not make the copies; false when stopped or not printed.
    bool render(const QList<Job> &jobs, QPrinter &printer, const QString &names);
    bool layOut(PrintPages &pages, QPrinter &printer);
    void configure(QPrinter &printer, const PrintJobSpec &request) const;

    Workspace &m_ws;
    QPointer<TfrmPageSetup> m_pageSetup;
};

// Adds page setup, printing, export and e-mail to a main window.
void installPrinting(Workspace &ws);
