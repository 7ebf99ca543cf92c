#pragma once

#include <QList>
#include <QString>

// The plain text of the help pages, for the help window's search over all pages. Pages are
// split into sections at their headings; only what a reader sees is indexed (no tags, no
// attribute values, nothing of the page's head but its title).
class HelpIndex
{
public:
    struct Section
    {
        QString anchor;  // the anchor just before the heading, empty for the page's top
        QString heading; // empty for the text before the first heading
        QString text;    // case-folded plain text, runs of white space as one space
    };
    struct Page
    {
        QString file;  // "file.html"
        QString title; // the first heading, else the head's title
        QList<Section> sections;
    };
    struct SectionHit
    {
        QString anchor;
        QString heading;
        int hits = 0;
    };
    struct PageHit
    {
        QString file;
        QString title;
        int hits = 0;
        // The sections holding any of the words, in page order; the first holds the first hit.
        QList<SectionHit> sections;
    };

    // Reads every *.html of a folder.
    static HelpIndex load(const QString &folder);
    static Page parse(const QString &file, const QString &html);

    void add(Page page) { m_pages << std::move(page); }
    const QList<Page> &pages() const { return m_pages; }

    // The words of a query: split at white space, case-folded.
    static QStringList words(const QString &query);
    // The pages whose text contains every word of the query (anywhere in a word, ignoring
    // case), the most hits first, ties in file name order. No words, no pages.
    QList<PageHit> search(const QString &query) const;

private:
    QList<Page> m_pages;
};
