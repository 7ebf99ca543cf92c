#pragma once

#include "app/core/encodings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <string_view>

class DocumentTab;
class EditorView;

// What a subsystem sees of one open document: its file name and kind, its text and its
// editing view. Each tab has one; the tab itself (its splitter, panes and ruler) stays the
// shell's.
//
// Everything but view1() answers from the tab, which holds the text of a document never shown
// without making an editing control for it: ask for the view only to work on it. The face
// lives and dies with its tab, so a QPointer to it tells whether the document is still open
// after a long job.
class Document : public QObject
{
    Q_OBJECT
public:
    enum Kind
    {
        Regular = 0,
        New = 1,
        Binary = 2
    };

    QString fileName() const;
    Kind kind() const;
    // A document never shown was never edited, so it is never modified.
    bool isModified() const;
    std::string_view characters() const;
    QByteArray bytes() const;
    bool isReadOnly() const;
    // The encoding the file was read in: its bytes are the text decoded from it.
    Encodings::Encoding encoding() const;
    // Held by a document without a view until one is made: a job over a copy of the text
    // keeps the document read-only while it runs.
    void setReadOnly(bool on);

    bool hasView() const;
    // The first view (the first pane's when the tab is split), made now from the held text
    // when there is none yet.
    EditorView *view1() const;

private:
    friend class DocumentTab;
    explicit Document(DocumentTab *tab) : m_tab(tab) {}

    DocumentTab *const m_tab;
};
