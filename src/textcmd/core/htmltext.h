#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

class WorkControl;

// The HTML commands of the Text menu as functions over a document's bytes (as the editor
// holds them, with the document's own line ends). Searches run on the grep engine.
namespace HtmlText {

// ---- Convert To HTML ----

// How one style of the view looks; colours as 0xRRGGBB.
struct Look
{
    quint32 fore = 0x000000;
    quint32 back = 0xFFFFFF;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Look &) const = default;
};

// The fixed page around the fragment.
QString htmlHead();
QString htmlTail();

// The text as an HTML body fragment: each run of text whose look is not plain black on
// white in a SPAN with that look, HTML special characters and every character outside ASCII
// written as references, spaces that a browser would fold as &nbsp;, tabs expanded to
// tabWidth, a <BR> and CR LF for each line break. styles holds the style number of each byte
// of text; a style missing from looks is plain.
QString htmlFragment(QByteArrayView text, QByteArrayView styles, const QHash<int, Look> &looks,
                     int tabWidth, WorkControl *control = nullptr);
// The whole page: head, fragment and tail joined without separators.
QString htmlPage(const QString &fragment);

// ---- Remove HTML Tags ----

// Every tag ("<.+>" matched shortest-first, so the text between two tags stays) removed, then
// the entities &nbsp; &amp; &quot; &lt; &gt; replaced in that order, ignoring case. Line
// breaks come out as lineEnd.
QString removeHtmlTags(QByteArrayView text, const QString &lineEnd, WorkControl *control = nullptr);

// ---- Extract E-mail Addresses, Extract URLs ----

// The report for the new document: a heading naming fileName, an empty line, then each
// address (or URL) found, once, in the order found, every line ending with CR LF. The end of
// the text ends an address or URL as a blank would.
QString extractEmailAddresses(QByteArrayView text, const QString &fileName,
                              WorkControl *control = nullptr);
QString extractUrls(QByteArrayView text, const QString &fileName, WorkControl *control = nullptr);

} // namespace HtmlText
