#pragma once

#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <memory>

class Hunspell;

// Where the dictionaries of the system are: the hunspell, myspell and mythes folders under
// /usr/share and under each folder of $XDG_DATA_DIRS, in that order, without repeats.
QStringList dictionaryFolders(const QString &subfolder);
// The folders that hold spelling dictionaries (hunspell, then myspell).
QStringList spellingFolders();

// A Hunspell dictionary with the user's personal word list. Words go in and come out as
// QString; the conversion to the dictionary's own encoding (its SET line) happens here.
class SpellDictionary
{
public:
    SpellDictionary();
    ~SpellDictionary();

    // The language the checker uses when none is configured.
    static QString defaultLanguage() { return QStringLiteral("en_US"); }
    // The .aff file of a dictionary ("en_US") in the given folders; empty when none.
    static QString findAffix(const QString &language, const QStringList &folders);
    // The personal word list: one word a line, UTF-8, in the user's data folder.
    static QString personalListPath();

    // Loads the dictionary of language from folders, and the personal list from
    // personalFile; false when the dictionary is missing or unusable.
    bool open(const QString &language, const QStringList &folders = spellingFolders(),
              const QString &personalFile = personalListPath());
    bool isOpen() const { return m_hunspell != nullptr; }
    QString language() const { return m_language; }
    QString encoding() const { return m_encoding; }

    // True when the word is spelt right, in the personal list, or ignored for the session.
    bool check(const QString &word) const;
    QStringList suggest(const QString &word) const;
    // Accepts the word for the rest of the session (Ignore All).
    void ignore(const QString &word);
    // Adds the word to the personal list file and to the dictionary in memory; false when
    // the file cannot be written (the word is then accepted for the session only).
    bool learn(const QString &word);

private:
    bool encode(const QString &word, std::string *out) const;
    QString decode(const std::string &bytes) const;
    void loadPersonalList();

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    QString m_encoding;
    QString m_personalFile;
    QSet<QString> m_ignored;
};
