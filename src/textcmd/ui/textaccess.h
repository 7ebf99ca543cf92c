#pragma once

#include "textcmd/core/conventions.h"

#include <QString>
#include <QStringList>

#include <functional>

class EditorView;
class ProgramState;
class Workspace;

// How text commands read and write a view. Every change is one undoable step.
class TextAccess
{
public:
    explicit TextAccess(EditorView *view) : m_view(view) {}

    EditorView *view() const { return m_view; }
    bool hasSelection() const;
    // Each selected line piece followed by CR LF, the last included (block columns in
    // column mode); empty without a selection.
    QString selectedText() const;
    // All lines joined by CR LF, no break after the last.
    QString documentText() const;
    // The selection is replaced by text split into lines; a final break adds no empty line.
    void replaceSelection(const QString &text);
    void setDocumentText(const QString &text);
    void setLine(int i, const QString &text);
    void deleteLine(int i);
    TextConventions::LineRange SelectedLineRange() const;
    // Replaces each selected piece by fn(piece) in one undoable step, keeping the selection.
    void transformSelection(const std::function<QString(const QString &)> &fn);
    void markModified();

private:
    EditorView *m_view;
};

// Clears AutosaveAllowed while a command rewrites lines.
class AutosaveBlock
{
public:
    explicit AutosaveBlock(Workspace &ws);
    ~AutosaveBlock();
    AutosaveBlock(const AutosaveBlock &) = delete;
    AutosaveBlock &operator=(const AutosaveBlock &) = delete;

private:
    ProgramState &m_state;
    bool m_was;
};
