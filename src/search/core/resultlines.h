#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

// Lines of a result list, compact enough for a million: their texts one after another as the
// bytes of the lossless encoding (decoded only when a line is shown), each with the place it
// names in 16 bytes.
class ResultLines
{
public:
    static constexpr int NoFile = -1;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    std::string_view bytes(qsizetype i) const;
    QString text(qsizetype i) const;
    // The file a line names (NoFile: none) and its 1-based line number (0: none; a caller may
    // give other values of its own, which are kept as they are).
    int fileIndex(qsizetype i) const { return m_entries[size_t(i)].file; }
    QString fileName(qsizetype i) const;
    int line(qsizetype i) const { return m_entries[size_t(i)].line; }
    const QStringList &files() const { return m_files; }

    // A file that lines will name; returns its index.
    int addFile(const QString &name);
    void append(std::string_view text, int file = NoFile, int line = 0);
    void append(const QString &text, int file = NoFile, int line = 0);
    // Moves the lines of other to the end; the files they name become this list's.
    void appendLines(ResultLines &&other);
    void clear();
    // Ascending text order as QString compares (case-sensitive, by code unit); lines of equal
    // text keep their order.
    void sortByText();
    // The texts joined by sep, as the lossless encoding.
    QByteArray joined(std::string_view sep) const;

private:
    // The texts are kept in pieces that are never copied again when more lines come, so that
    // adding to a long list costs only what is added.
    struct Entry
    {
        quint32 chunk = 0;
        quint32 offset = 0;
        qint32 file = NoFile;
        qint32 line = 0;
    };
    static constexpr size_t ChunkSize = 1 << 20;

    std::vector<std::string> m_chunks;
    std::vector<Entry> m_entries;
    QStringList m_files;
};
