/*
 * Runs the HTML commands on the current view: conversion to a page, removal of tags, extraction of
 * URLs or e-mail addresses, and the Tidy dialog. Apart from Tidy, a command takes what it needs
 * from the view, gives the work to a TextJob and delivers the result in a finishing function,
 * either as a new document or back into the view. The functions of a job share their data through
 * shared pointers, so it lives as long as one of them holds it. Commands that depend on the text
 * staying the same stop their job when the view changes.
 */
#include "htmlcommands.h"

#include "app/core/commandids.h"
#include "app/core/textcodec.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textaccess.h"
#include "textcmd/core/htmltext.h"
#include "textjob.h"
#include "tidydialog.h"

#include <QPointer>

#include <memory>

namespace {

// Convert To HTML reads the view's styled text in pieces of this many bytes, styling each
// as it goes, so that a large document keeps the window responsive.
constexpr qint64 StyledPiece = 4 << 20;

QString documentName(Workspace &ws, EditorView *view)
{
    // A view without a document gives an empty name.
    const Document *doc = ws.documentOf(view);
    return doc ? doc->fileName() : QString();
}

quint32 rgbOf(const QColor &c)
{
    // The mask drops the alpha byte: 0xFF336699 becomes 0x336699. An invalid colour counts as
    // black.
    return c.isValid() ? quint32(c.rgb() & 0xFFFFFF) : 0;
}

void convertToHtml(Workspace &ws)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    struct Data
    {
        // The two arrays grow in step, piece by piece, and the text's length doubles as the
        // position to read from next.
        QByteArray text, styles;
        QHash<int, HtmlText::Look> looks;
        qint64 size = 0;
        int tabWidth = 8;
        QString page;
    };
    auto d = std::make_shared<Data>();
    d->size = qint64(v->characters().size());
    d->tabWidth = v->tabWidth();
    d->text.reserve(d->size);
    d->styles.reserve(d->size);
    // The finishing lambda captures this without using it, which keeps the block in place for as
    // long as the job holds that function.
    auto autosave = std::make_shared<AutosaveBlock>(ws);
    QPointer<EditorView> view(v);
    auto readPiece = [d, view](WorkControl &c) {
        // The view can be closed while the job runs; QPointer is then null. Returning true ends
        // the reading.
        if (!view) {
            c.stop();
            return true;
        }
        c.setPhase(0, 300);
        // With full pieces, reading starts at 0, 4 MiB, 8 MiB and so on.
        const qint64 at = d->text.size();
        const EditorView::StyledRange r = view->styledRange(at, at + StyledPiece);
        d->text += r.text;
        d->styles += r.styles;
        for (auto it = r.looks.cbegin(); it != r.looks.cend(); ++it) {
            const EditorView::StyleLook &l = it.value();
            // A style without a background gets white, where rgbOf alone would give black. A style
            // number met again in a later piece replaces its earlier entry.
            d->looks.insert(it.key(), {rgbOf(l.fore), l.back.isValid() ? rgbOf(l.back) : 0xFFFFFF,
                                       l.bold, l.italic, l.underline});
        }
        // The total is the size taken at the start. An empty piece also ends the reading, as the
        // next call would otherwise ask for the same position again.
        c.setProgress(d->text.size(), d->size);
        return r.text.isEmpty() || d->text.size() >= d->size;
    };
    auto work = [d](WorkControl &c) {
        // Reading filled the progress up to 300 of 1000, and the conversion takes the rest. It
        // works on the collected data alone and does not touch the view.
        c.setPhase(300, 1000);
        d->page = HtmlText::htmlPage(
            HtmlText::htmlFragment(d->text, d->styles, d->looks, d->tabWidth, &c));
    };
    TextJob *job = TextJob::start(
        ws, ws.window(), QStringLiteral("Converting to HTML"), work,
        [&ws, d, autosave] { ws.newDocument(d->page, QStringLiteral(".html")); }, readPiece);
    // The pieces must all be of the same text.
    if (job)
        QObject::connect(v, &EditorView::changed, job, &TextJob::stop);
}

void removeHtmlTags(Workspace &ws)
{
    EditorView *v = ws.currentView();
    if (!v || v->isReadOnly())
        return;
    auto autosave = std::make_shared<AutosaveBlock>(ws);
    // Text and line ending are taken from the view before the job starts, so the work function
    // needs no access to it.
    const QByteArray bytes = v->bytes();
    const QString lineEnd = QString::fromLatin1(v->lineEnd());
    auto result = std::make_shared<QString>();
    QPointer<EditorView> view(v);
    TextJob *job = TextJob::start(
        ws, ws.window(), QStringLiteral("Removing HTML tags"),
        [bytes, lineEnd, result](WorkControl &c) {
            *result = HtmlText::removeHtmlTags(bytes, lineEnd, &c);
        },
        [view, result, autosave] {
            if (!view)
                return;
            // Selecting everything first makes the replacement cover the whole document.
            view->selectAll2();
            view->replaceSelection(*result);
        },
        {}, v);
    // The result is of the text as it was: an edit in between stops the command.
    if (job)
        QObject::connect(v, &EditorView::changed, job, &TextJob::stop);
}

void extract(Workspace &ws, bool urls)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    // Later edits need not stop this job: it works on the bytes taken here, and its result goes to
    // a new document, leaving the view's text alone.
    const QByteArray bytes = v->bytes();
    const QString name = documentName(ws, v);
    auto result = std::make_shared<QString>();
    TextJob::start(
        ws, ws.window(),
        urls ? QStringLiteral("Extracting URLs") : QStringLiteral("Extracting e-mail addresses"),
        [bytes, name, result, urls](WorkControl &c) {
            *result = urls ? HtmlText::extractUrls(bytes, name, &c)
                           : HtmlText::extractEmailAddresses(bytes, name, &c);
        },
        [&ws, result] { ws.newDocument(*result); });
}

void htmlTidy(Workspace &ws)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    // The dialog lives on the stack and is destroyed when execDialog returns.
    TfrmTidy dialog(ws, v);
    prompts().execDialog(&dialog);
}

} // namespace

void installHtmlCommands(Workspace &ws)
{
    // The handlers hold the workspace by reference, so it must outlive the bindings. The two
    // extraction commands share one function and differ in the flag: false for e-mail addresses,
    // true for URLs.
    CommandSet &c = ws.commands();
    c.bind(Cmd::actConvertToHTML, [&ws] { convertToHtml(ws); });
    c.bind(Cmd::actRemoveHTMLTags, [&ws] { removeHtmlTags(ws); });
    c.bind(Cmd::actExtractEmail, [&ws] { extract(ws, false); });
    c.bind(Cmd::actExtractURL, [&ws] { extract(ws, true); });
    c.bind(Cmd::actHTMLTidy, [&ws] { htmlTidy(ws); });
}
