#pragma once

#include "textcmd/core/lineops.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EditorView;
class WorkControl;
class TextJobs;
class TfrmInsertFilenamesDialogExt;
class TfrmReformat;
class Workspace;

// Adds the reformat, line and column commands of the Text menu to a main window (a subsystem
// installer).
void installTextTools(Workspace &ws);

// Reformat, Unformat and the Align commands, the line commands, the two line lists and the
// column conversions, on the current view. Commands that rewrite lines do it in one undoable
// step with autosave held off; long work runs through TextJobs.
class TextToolCommands : public QObject
{
    Q_OBJECT
public:
    explicit TextToolCommands(Workspace &ws);
    ~TextToolCommands() override;

    // The commands of a workspace (tests reach the job runner through it).
    static TextToolCommands *of(Workspace &ws);
    TextJobs &jobs() const { return *m_jobs; }

private:
    using LineFn = std::function<QStringList(const QStringList &, WorkControl &)>;
    using ReportFn = std::function<QString(const QStringList &, WorkControl &)>;

    EditorView *editableView() const;
    bool idle() const;
    bool confirmWholeFile(const EditorView *v, const QString &question) const;
    void rewriteLines(EditorView *v, const QString &label, LineFn fn);
    template <typename Dialog, typename OptionsFn>
    void rewriteWithDialog(const QString &label, const OptionsFn &fn);
    void report(EditorView *v, const QString &label, ReportFn fn);
    QStringList rangeLines(const EditorView *v) const;

    void reformat(qint64 width, QChar alignment, const QString &label);
    void alignLines(QChar alignment);
    void showReformatSettings();
    void sort();
    void insertText();
    void deleteText();
    void autoNumber();
    void insertFileNames();
    void listLines(LineOps::ListKind kind);
    void fixedToDelimited();
    void delimitedToFixed();

    Workspace &m_ws;
    TextJobs *m_jobs;
    TfrmReformat *m_reformat = nullptr;
    std::unique_ptr<TfrmInsertFilenamesDialogExt> m_fileNamesPanel;
};
