#pragma once

#include "app/core/encodings.h"

#include <QWidget>

class EditorView;
class QSplitter;
class Ruler;

// One open document: a page of Page1 with its splitter, panes, ruler and one or two views on
// a shared text buffer. Its parts carry the names prefix + four-digit suffix ("Editor1_0003")
// and are also kept as direct references.
class DocumentTab : public QWidget
{
    Q_OBJECT
public:
    enum Kind
    {
        Regular = 0,
        New = 1,
        Binary = 2
    };
    enum class Split
    {
        None,
        Horizontal,
        Vertical
    };

    DocumentTab(int number, const QString &fileName, Kind kind, QWidget *parent = nullptr);

    QString suffix() const { return m_suffix; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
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

    EditorView *view1() const { return m_view1; }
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
    void secondViewCreated(EditorView *view);
    // Another of the tab's views took the focus (or the focused second view went away).
    void viewFocused(EditorView *view);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The ruler's columns at the first view's own: after a margin, scroll, font or layout
    // change.
    void syncRuler();

    QString m_suffix;
    QString m_fileName;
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
    EditorView *m_view1;
    EditorView *m_view2 = nullptr;
    EditorView *m_focused = nullptr;
};
