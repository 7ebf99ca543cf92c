/*
 * Runs a search over one document in steps that can be interrupted. The first run() creates the
 * match iterator and later calls carry on with the same one, so line counts and list items add up
 * across calls. Between runs moveTo() can switch the bytes underneath. For a listing, setListing()
 * belongs before the first run, since entries take the type and name current when they are made.
 */
#include "search/core/documentsearch.h"

#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"

DocumentSearch::DocumentSearch(CompiledSearch &c, std::string_view text, Mode mode, int line,
                               int column, bool afterMatch)
    : m_c(c), m_text(text), m_mode(mode), m_line(line), m_column(column), m_afterMatch(afterMatch)
{
}

void DocumentSearch::setListing(SearchType type, const QString &name)
{
    m_type = type;
    m_name = name;
}

void DocumentSearch::moveTo(std::string_view sameBytes)
{
    m_text = sameBytes;
    // Before the first run there is no iterator yet; it is then built over the new bytes.
    if (m_matches)
        m_matches->moveTo(sameBytes);
}

bool DocumentSearch::run(WorkControl *control, std::chrono::steady_clock::time_point deadline)
{
    if (m_finished)
        return true;
    if (!m_matches)
        m_matches.emplace(matchesFrom(m_c, m_text, m_line, m_column, m_afterMatch));
    LineMatches &matches = *m_matches;
    matches.setControl(control);
    matches.setDeadline(deadline);
    matches.setNumbered(m_mode != Mode::Count);
    matches.setSpansWanted(m_mode == Mode::Select); // the others take whole lines
    LineMatch m;
    while (matches.next(m)) {
        ++m_lines;
        if (m_mode == Mode::Select) {
            m_found = MatchPlace{m.line, columnOfByte(m_text, m.bounds.start, m.match.start),
                                 columnOfByte(m_text, m.bounds.start, m.match.end)};
            break;
        }
        if (m_mode == Mode::List) {
            const QString line = decodeText(m_text.data() + m.bounds.start,
                                            qsizetype(m.bounds.end - m.bounds.start));
            m_items << findListItem(m_type, m_name, m.line + 1, line);
        }
    }
    // A found match finishes a Select search even if a stop came at the same time.
    m_finished = !matches.stopped() || m_found;
    matches.setControl(nullptr);
    matches.setDeadline(std::chrono::steady_clock::time_point::max());
    return m_finished;
}
