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

    // Prints or previews one view. ordinal -1: Print (with the print dialog) or Preview; 1,
    // 2, ...: the documents of Print All Files, printed whole on printer without a dialog.
    void PrintDocument(EditorView *view, bool preview, int ordinal, QPrinter *printer = nullptr);
    void printAllFiles();

    // The page layout of a print of view, as PrintDocument makes it.
    PrintPages makePages(EditorView *view, bool preview, int ordinal) const;

private:
    // Renders pages [from, to] (1-based) copies times; false when stopped or not printed.
    bool render(PrintPages &pages, QPrinter &printer, int from, int to, const QString &name);
    void configure(QPrinter &printer, const PrintJobSpec &spec) const;

    Workspace &m_ws;
    QPointer<TfrmPageSetup> m_pageSetup;
};

// Adds page setup, printing, export and e-mail to a main window.
void installPrinting(Workspace &ws);
