#pragma once

#include "app/core/workcontrol.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The words of a text and how often each occurs, for completing the word before the caret. A
// word is a run of letters, digits and underscores; any byte of a multi-byte character counts
// as a letter, so words in any script are kept whole. Words of one letter are not kept.
//
// Counts may go below zero: an index built on a worker starts empty on the window's thread,
// takes the changes made meanwhile as differences, and is merged into the built one.
class WordIndex
{
public:
    static bool isWordByte(unsigned char c)
    {
        return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
               ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }

    WordIndex() = default;
    // Moved only: the frequent words point into the index's own.
    WordIndex(WordIndex &&) = default;
    WordIndex &operator=(WordIndex &&) = default;
    WordIndex(const WordIndex &) = delete;
    WordIndex &operator=(const WordIndex &) = delete;

    // A word counted this often or more is frequent.
    static constexpr qint64 FrequentCount = 4;
    // The most words of a prefix that best() looks at among all of them; beyond, it looks at
    // the frequent ones only, so that a prefix shared by a million words answers at once.
    static constexpr size_t ScanLimit = 20000;

    // The words of text counted sign times more (sign -1: taken away again).
    void add(std::string_view text, int sign = 1);
    void addWord(std::string_view word, qint64 n);
    // Every word counted by the other index added to this one's counts.
    void merge(const WordIndex &other);
    // The index of text, built at once over it; partial when the control stopped it.
    static WordIndex build(std::string_view text, WorkControl *control = nullptr);

    qint64 count(std::string_view word) const;
    size_t size() const { return m_words.size(); }
    void clear()
    {
        m_frequent.clear();
        m_words.clear();
    }
    // Each word that starts with prefix, ASCII case ignored, with a count above 0, in the
    // order of the words with case folded.
    void forPrefix(std::string_view prefix,
                   const std::function<void(std::string_view word, qint64 count)> &fn) const;

    // The n best words that start with prefix, ASCII case ignored: those in the prefix's own
    // case first, then the more frequent (of the first ScanLimit words of the prefix and its
    // frequent ones). Valid until the index next changes.
    std::vector<std::pair<std::string_view, qint64>> best(std::string_view prefix, size_t n) const;

private:
    // Words ordered with ASCII case folded, then by their bytes: the words that share a folded
    // prefix lie together, each spelling apart.
    struct FoldLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Words = std::map<std::string, qint64, FoldLess>;
    void setFrequent(const std::string &word, qint64 before, qint64 after);
    Words m_words;
    std::map<std::string_view, qint64, FoldLess> m_frequent; // keys are m_words' own
};

// Where a candidate came from, best first.
enum class WordSource
{
    Server = 0,    // the language server of the document
    Document = 1,  // the document being edited
    OtherDocs = 2, // the other open documents
    Keywords = 3   // the keywords of the document's scheme
};

struct WordCandidate
{
    QString word;
    WordSource source = WordSource::Document;
    qint64 count = 0;
    bool near = false; // found in the lines around the caret
};

// The candidates that complete prefix, best first, at most limit, each word once: those that
// start with the prefix in its own case before those that match only ignoring case, then by
// source, then the ones near the caret, then the more frequent, then the shorter, then in
// alphabetical order. The prefix itself is never offered.
QStringList rankCompletions(const QString &prefix, QList<WordCandidate> candidates, int limit);
