#pragma once

#include "app/core/encodings.h"
#include "document.h"

#include <QByteArray>
#include <QWidget>

#include <string_view>

class EditorView;
class QSplitter;
class Ruler;

// One open document: a page of Page1 with its splitter, panes, ruler and one or two views on
// a shared text buffer. Its parts carry the names prefix + four-digit suffix ("Editor1_0003")
// and are also kept as direct references.
//
// An editing control costs far more than a small file's text, so the first view is made only
// when the tab is shown or something asks for it (view1()). Until then the tab holds the
// document's bytes and the view state that a view would keep (caret, read-only, word wrap,
// line end, scroll range); the accessors below answer from the view once there is one.
class DocumentTab : public QWidget
{
    Q_OBJECT
public:
    using Kind = Document::Kind;
    using enum Document::Kind;
    enum class Split
    {
        None,
        Horizontal,
        Vertical
    };

    DocumentTab(int number, const QString &fileName, Kind kind, QWidget *parent = nullptr);

    // What subsystems see of this document; the tab it belongs to.
    Document *document() { return &m_document; }
    const Document *document() const { return &m_document; }
    static DocumentTab *of(const Document *document)
    {
        return document ? document->m_tab : nullptr;
    }

    QString suffix() const { return m_suffix; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name)
    {
        m_fileName = name;
        m_fileKey.clear();
    }
    // The file's key for "the same file" (its canonical path), found once per name: every
    // file opened is checked against every open tab.
    QString fileKey() const;
    Kind kind() const { return m_kind; }
    void setKind(Kind k) { m_kind = k; }
    // A binary view's file size, shown in the status bar.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 t) { m_tag = t; }

    // The encoding the file was read in and is written in, and the line ends it had when read
    // (or was last converted to).
    Encodings::Encoding encoding() const { return m_encoding; }
    void setEncoding(Encodings::Encoding e) { m_encoding = e; }
    Encodings::LineEnds lineEnds() const { return m_lineEnds; }
    void setLineEnds(const Encodings::LineEnds &ends) { m_lineEnds = ends; }
    // The modified marker on the captions, kept apart from the file name.
    bool marked() const { return m_marked; }
    void setMarked(bool on) { m_marked = on; }

    // The first view, made (from the held text and state) when there is none yet.
    EditorView *view1() const;
    bool hasView() const { return m_view1 != nullptr; }
    bool isViewOf(const EditorView *view) const
    {
        return view && (view == m_view1 || view == m_view2);
    }

    // The document's text and state, from the view when made, else as held. A tab without a
    // view was never edited, so it is never modified.
    std::string_view characters() const;
    QByteArray bytes() const;
    bool isModified() const;
    bool isReadOnly() const;
    void setReadOnly(bool on);
    bool wordWrap() const;
    void setWordWrap(bool on);
    int caretLine() const;
    int caretColumn() const;
    void setCaret(int line, int column);
    // What the view is made with: the text read from the file, the line end new lines get
    // and the columns the horizontal scroll bar covers. Ignored once the view exists.
    void holdText(const QByteArray &bytes, const QByteArray &lineEnd, int scrollColumns);
    EditorView *view2() const { return m_view2; }
    EditorView *lastFocused() const;
    QSplitter *splitter() const { return m_splitter; }
    QWidget *pane1() const { return m_pane1; }
    QWidget *pane2() const { return m_pane2; }
    QWidget *rulerPanel() const { return m_rulerPanel; }
    Ruler *ruler() const { return m_ruler; }
    Split split() const { return m_split; }

    // Makes the second view (when there is none) and arranges the panes.
    EditorView *splitView(Split how);
    void unsplit();

signals:
    // The first view was made, still empty: the owner configures it and gives it its lexer
    // before the held text goes in.
    void viewMade(EditorView *view);
    // The document's text changed (through any of its views).
    void changed();
    void secondViewCreated(EditorView *view);
    // Another of the tab's views took the focus (or the focused second view went away).
    void viewFocused(EditorView *view);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Held
    {
        QByteArray bytes;
        QByteArray lineEnd = "\n";
        int scrollColumns = 1000;
        int caretLine = 0, caretColumn = 0;
        bool readOnly = false, wordWrap = false;
    };
    void makeView();

    // The ruler's columns at the first view's own: after a margin, scroll, font or layout
    // change.
    void syncRuler();

    QString m_suffix;
    QString m_fileName;
    mutable QString m_fileKey;
    Kind m_kind;
    qint64 m_tag = 0;
    Encodings::Encoding m_encoding = Encodings::Encoding::Utf8;
    Encodings::LineEnds m_lineEnds;
    bool m_marked = false;
    Split m_split = Split::None;
    QSplitter *m_splitter;
    QWidget *m_pane1;
    QWidget *m_pane2;
    QWidget *m_rulerPanel;
    Ruler *m_ruler;
    Held m_held;
    EditorView *m_view1 = nullptr;
    EditorView *m_view2 = nullptr;
    EditorView *m_focused = nullptr;
    Document m_document{this};
};
