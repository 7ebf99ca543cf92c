#pragma once

// Find Next, Count and the listing of one document as one piece of work that may stop
// part-way and go on later from where it stopped. A search starts over the document's own
// bytes; one that turns out to take long moves to a copy of them and goes on there, on a
// worker thread, while the window stays usable.

#include "search/core/resultlist.h"
#include "search/core/textsearch.h"

#include <QList>

#include <chrono>
#include <optional>
#include <string_view>

class WorkControl;

class DocumentSearch
{
public:
    enum class Mode
    {
        Select, // the first match (Find Next)
        Count,  // the number of lines holding a match
        List    // every line holding a match, as entries of a result list
    };

    // The search from a character column of a line on; afterMatch as for findFrom. c must
    // outlive the search, and only one thread may run it at a time.
    DocumentSearch(CompiledSearch &c, std::string_view text, Mode mode, int line = 0,
                   int column = 0, bool afterMatch = false);
    // A listing names its entries as findListItem does.
    void setListing(SearchType type, const QString &name);

    // Searches on until the search is finished (true) or control asks it to stop or the
    // deadline passes (false; a later run goes on from there). control's done() counts bytes
    // of the text.
    bool run(WorkControl *control = nullptr, std::chrono::steady_clock::time_point deadline =
                                                 std::chrono::steady_clock::time_point::max());
    bool finished() const { return m_finished; }
    // Goes on over an identical copy of the bytes (the text must not change meanwhile); the
    // copy needs to hold only the bytes from position() on.
    void moveTo(std::string_view sameBytes);
    size_t position() const { return m_matches ? m_matches->position() : 0; }
    std::string_view text() const { return m_text; }

    const std::optional<MatchPlace> &found() const { return m_found; }
    int lines() const { return m_lines; } // lines holding a match, so far
    const QList<SearchResultItem> &items() const { return m_items; }

private:
    CompiledSearch &m_c;
    std::string_view m_text;
    Mode m_mode;
    int m_line;
    int m_column;
    bool m_afterMatch;
    SearchType m_type = SearchType::Literal;
    QString m_name;
    std::optional<LineMatches> m_matches; // made by the first run, on its thread
    std::optional<MatchPlace> m_found;
    int m_lines = 0;
    QList<SearchResultItem> m_items;
    bool m_finished = false;
};
