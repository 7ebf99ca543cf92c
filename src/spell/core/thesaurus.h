#pragma once

#include "spelldictionary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MyThes;

// One meaning of a looked-up word: its part of speech and the words it offers.
struct ThesaurusMeaning
{
    QString definition; // "(noun) house"
    QStringList synonyms;
};

// A MyThes thesaurus (th_<language>_v2.idx/.dat or th_<language>.idx/.dat).
class Thesaurus
{
public:
    Thesaurus();
    ~Thesaurus();

    // The index file of the thesaurus of language in folders; empty when none.
    static QString findIndex(const QString &language, const QStringList &folders);
    static QStringList thesaurusFolders();

    bool open(const QString &language, const QStringList &folders = thesaurusFolders());
    bool isOpen() const { return m_thes != nullptr; }

    // The meanings of word; tried as given, then in small letters. Empty when no entry.
    QList<ThesaurusMeaning> lookUp(const QString &word) const;
    // A synonym as it goes into the text: without the "(generic term)" style notes.
    static QString plainSynonym(const QString &synonym);

private:
    QList<ThesaurusMeaning> lookUpExact(const QString &word) const;

    std::unique_ptr<MyThes> m_thes;
    QString m_encoding;
};
