#pragma once

#include <QList>
#include <QString>

// The checks of the spell checker that need no dictionary: which words of a line are looked
// up, which are skipped, and which are reported without a look-up.
struct ScanOptions
{
    bool skipNumbers = true;           // words with a digit
    bool skipInternetAddresses = true; // URLs and e-mail addresses
    bool skipAbbreviations = true;     // words in capitals only ("HTML")
    bool repeatedWords = true;         // "the the"
    bool doubleCapitals = true;        // "THe"
};

struct ScannedWord
{
    enum class Kind
    {
        Check,
        Repeated,
        DoubleCapitals
    };
    Kind kind = Kind::Check;
    int start = 0; // column of the first character (QString index into the line)
    int length = 0;
    QString text;
    // For a repeated word: where the white space before it starts on this line, so that
    // deleting from here to the word's end removes the repetition with its gap.
    int gapStart = 0;

    bool operator==(const ScannedWord &) const = default;
};

// Splits one line into words. Letters, digits and combining marks make a word; an
// apostrophe between two letters ("don't") belongs to it; anything else (hyphens included)
// separates words. Internet addresses are recognised on whole white-space separated chunks.
class WordScanner
{
public:
    explicit WordScanner(const ScanOptions &options = {}) : m_options(options) {}

    // The words of line that are to be looked up or reported. previous carries the last
    // word seen (lower case; empty after anything but white space) from one line to the
    // next, so a repetition across a line break is found too.
    QList<ScannedWord> scan(const QString &line, QString *previous = nullptr) const;

    static bool isInternetAddress(const QString &chunk);

private:
    ScanOptions m_options;
};
