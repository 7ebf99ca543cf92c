#pragma once

#include "textcmd/core/conventions.h"
#include "textcmd/core/linetext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class EditorView;
class WorkControl;

// The work of the text commands in three steps that the commands (through TextJobs) and the
// benchmarks share: the constructor copies the input out of a view, on the window's thread;
// run() works on that copy and touches no view, so it may run on a worker; apply() writes
// the result back, on the window's thread again.

// Rewrites the lines a line command works on (ViewLines::lineRange). Only the lines that
// change are replaced, in one undoable step.
class LineRewrite
{
public:
    using Fn = std::function<QStringList(const QStringList &, WorkControl &)>;
    LineRewrite(const EditorView *view, Fn fn);

    qsizetype size() const { return m_size; }
    void run(WorkControl &control);
    // Into the view the lines came from. The lines of a selection stay selected.
    void apply(EditorView *view) const;

private:
    Fn m_fn;
    TextConventions::LineRange m_range;
    QByteArray m_bytes;
    qsizetype m_size = 0;
    int m_caretLine = 0;
    int m_caretColumn = 0;
    LineText::LineChange m_change;
    int m_newCount = 0;
};

// Reformats the selection, or the paragraph at the caret, which it selects. Without a
// selection on a blank line there is nothing to reformat.
class ReformatRewrite
{
public:
    ReformatRewrite(EditorView *view, qint64 width, QChar alignment);

    bool hasText() const { return m_hasText; }
    qsizetype size() const { return m_bytes.size() + m_blockText.size(); }
    void run(WorkControl &control);
    void apply(EditorView *view) const;

private:
    qint64 m_width;
    QChar m_alignment;
    QString m_eol;
    bool m_hasText = true;
    bool m_block = false;
    bool m_separate = true;
    int m_line1 = 0, m_column1 = 0, m_line2 = 0, m_column2 = 0;
    QByteArray m_bytes;
    QString m_blockText;
    QString m_result;
};

// A report made from the lines of a range, for a new document.
class LinesReport
{
public:
    using Fn = std::function<QString(const QStringList &, WorkControl &)>;
    LinesReport(const EditorView *view, Fn fn);

    qsizetype size() const { return m_bytes.size(); }
    void run(WorkControl &control);
    // Puts the report (made with LF line ends) into view at its caret, then the caret to the
    // start.
    void insertInto(EditorView *view) const;

private:
    Fn m_fn;
    QByteArray m_bytes;
    QString m_text;
};
