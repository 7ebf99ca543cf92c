/*
 * Stores result lines as bytes packed into chunks, with one entry per line giving its chunk,
 * offset, file index and line number. No length is stored: a line ends where the next entry of its
 * chunk begins, so entries must stay in the order their bytes were appended. Merging therefore
 * shifts the indices, and sorting rebuilds the list.
 */
#include "search/core/resultlines.h"

#include "app/core/textcodec.h"

#include <algorithm>
#include <utility>

std::string_view ResultLines::bytes(qsizetype i) const
{
    const size_t at = size_t(i);
    const Entry &e = m_entries[at];
    const std::string &chunk = m_chunks[e.chunk];
    // The last line of a chunk has no following entry there and runs to the chunk's end.
    const bool nextHere = at + 1 < m_entries.size() && m_entries[at + 1].chunk == e.chunk;
    const size_t end = nextHere ? m_entries[at + 1].offset : chunk.size();
    return std::string_view(chunk).substr(e.offset, end - e.offset);
}

QString ResultLines::text(qsizetype i) const
{
    const std::string_view b = bytes(i);
    return decodeText(b.data(), qsizetype(b.size()));
}

QString ResultLines::fileName(qsizetype i) const
{
    const int file = fileIndex(i);
    return file == NoFile ? QString() : m_files.at(file);
}

int ResultLines::addFile(const QString &name)
{
    m_files << name;
    return int(m_files.size() - 1);
}

void ResultLines::append(std::string_view text, int file, int line)
{
    // A text is never split: with 1048570 bytes in the chunk, 10 more would pass 1048576, so they
    // start a new chunk at offset 0. A text longer than the limit leaves its chunk closed to
    // further text.
    if (m_chunks.empty() ||
        (!m_chunks.back().empty() && m_chunks.back().size() + text.size() > ChunkSize))
        m_chunks.emplace_back();
    std::string &chunk = m_chunks.back();
    m_entries.push_back(Entry{quint32(m_chunks.size() - 1), quint32(chunk.size()), file, line});
    chunk.append(text);
}

void ResultLines::append(const QString &text, int file, int line)
{
    const QByteArray bytes = encodeText(text);
    append(std::string_view(bytes.constData(), size_t(bytes.size())), file, line);
}

void ResultLines::appendLines(ResultLines &&other)
{
    if (isEmpty() && m_files.isEmpty()) {
        // Ours is empty: take the other's lines whole and leave it with none.
        std::swap(*this, other);
        other.clear();
        return;
    }
    // Taken before anything moves: with 3 chunks here, the other's chunk 0 becomes chunk 3.
    const quint32 chunkShift = quint32(m_chunks.size());
    const int fileShift = int(m_files.size());
    for (std::string &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    for (Entry e : other.m_entries) {
        e.chunk += chunkShift;
        if (e.file != NoFile)
            e.file += fileShift;
        m_entries.push_back(e);
    }
    m_files << other.m_files;
    other.clear();
}

void ResultLines::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_files.clear();
}

void ResultLines::sortByText()
{
    const size_t n = m_entries.size();
    std::vector<QString> texts;
    texts.reserve(n);
    for (size_t i = 0; i < n; ++i)
        texts.push_back(text(qsizetype(i)));
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&texts](size_t a, size_t b) { return texts[a] < texts[b]; });
    // The views from bytes() point into the old chunks, which stay untouched until the final
    // assignment; copying the file list keeps the file indices valid.
    ResultLines sorted;
    sorted.m_entries.reserve(n);
    sorted.m_files = m_files;
    for (const size_t i : order)
        sorted.append(bytes(qsizetype(i)), m_entries[i].file, m_entries[i].line);
    *this = std::move(sorted);
}

QByteArray ResultLines::joined(std::string_view sep) const
{
    // Room for one separator more than the loop writes, since none precedes the first line.
    size_t total = m_entries.size() * sep.size();
    for (const std::string &chunk : m_chunks)
        total += chunk.size();
    QByteArray out;
    out.reserve(qsizetype(total));
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            out.append(sep.data(), qsizetype(sep.size()));
        const std::string_view b = bytes(i);
        out.append(b.data(), qsizetype(b.size()));
    }
    return out;
}
