/*
 * Looks words up in a MyThes thesaurus and returns their meanings as Qt strings. Opening finds the
 * .idx/.dat pair and makes sure that its encoding can be converted; after that lookUp tries the
 * word as given and then in lower case, each time through lookUpExact. That method does the
 * conversion both ways and gives the library's result memory back.
 */
#include "thesaurus.h"

#include <cstdio> // mythes.hxx uses FILE without including it
#include <mythes.hxx>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool isUtf8(const QString &e)
{
    return e.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           e.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

QByteArray converterName(const QString &encoding)
{
    QString e = encoding.trimmed();
    if (e.startsWith(QLatin1String("ISO8859"), Qt::CaseInsensitive))
        e = QStringLiteral("ISO-8859") + e.mid(7);
    return e.toLatin1();
}

} // namespace

Thesaurus::Thesaurus() = default;
Thesaurus::~Thesaurus() = default;

QStringList Thesaurus::thesaurusFolders()
{
    return dictionaryFolders(QStringLiteral("mythes")) +
           dictionaryFolders(QStringLiteral("myspell"));
}

QString Thesaurus::findIndex(const QString &language, const QStringList &folders)
{
    if (language.isEmpty() || language.contains(QLatin1Char('/')) || language.startsWith('.'))
        return {};
    for (const QString &folder : folders) {
        // Within each folder the "_v2" name comes first: for en_US, th_en_US_v2.idx and then
        // th_en_US.idx, each only if its .dat is there.
        for (const QString &suffix : {QStringLiteral("_v2"), QString()}) {
            const QString base = folder + QStringLiteral("/th_") + language + suffix;
            if (QFileInfo(base + QStringLiteral(".idx")).isFile() &&
                QFileInfo(base + QStringLiteral(".dat")).isFile())
                return base + QStringLiteral(".idx");
        }
    }
    return {};
}

bool Thesaurus::open(const QString &language, const QStringList &folders)
{
    m_thes.reset();
    const QString idx = findIndex(language, folders);
    if (idx.isEmpty())
        return false;
    const QString dat = idx.left(idx.size() - 4) + QStringLiteral(".dat");
    // Held locally until the encoding has proved usable, so m_thes is set, and isOpen() true, only
    // after complete success.
    auto thes = std::make_unique<MyThes>(QFile::encodeName(idx).constData(),
                                         QFile::encodeName(dat).constData());
    const char *enc = thes->get_th_encoding();
    m_encoding = enc ? QString::fromLatin1(enc) : QStringLiteral("ISO8859-1");
    if (!isUtf8(m_encoding) && !QStringEncoder(converterName(m_encoding).constData()).isValid())
        return false;
    m_thes = std::move(thes);
    return true;
}

QList<ThesaurusMeaning> Thesaurus::lookUp(const QString &word) const
{
    const QString w = word.trimmed();
    if (w.isEmpty() || !m_thes)
        return {};
    QList<ThesaurusMeaning> found = lookUpExact(w);
    // Finds "house" for a "House" at the start of a sentence. The comparison saves a second,
    // identical search when the word is already in lower case.
    if (found.isEmpty() && w != w.toLower())
        found = lookUpExact(w.toLower());
    return found;
}

QList<ThesaurusMeaning> Thesaurus::lookUpExact(const QString &word) const
{
    QByteArray bytes;
    if (isUtf8(m_encoding)) {
        bytes = word.toUtf8();
    } else {
        QStringEncoder enc(converterName(m_encoding).constData());
        bytes = enc.encode(word);
        if (enc.hasError())
            return {};
    }
    // The limit counts encoded bytes, not characters, so in UTF-8 an accented word reaches it
    // sooner. Such a word is treated as having no entry.
    if (bytes.size() >= MAX_WD_LEN)
        return {};
    auto decode = [this](const char *s) {
        if (!s)
            return QString();
        if (isUtf8(m_encoding))
            return QString::fromUtf8(s);
        QStringDecoder dec(converterName(m_encoding).constData());
        return QString(dec.decode(QByteArray(s)));
    };
    mentry *entries = nullptr;
    const int n = m_thes->Lookup(bytes.constData(), int(bytes.size()), &entries);
    QList<ThesaurusMeaning> out;
    for (int i = 0; i < n; ++i) {
        ThesaurusMeaning m;
        m.definition = decode(entries[i].defn);
        for (int s = 0; s < entries[i].count; ++s)
            m.synonyms.append(decode(entries[i].psyns[s]));
        out.append(m);
    }
    // The entries belong to the library and are released here with the same count; by now
    // everything needed has been copied into QStrings.
    if (entries)
        m_thes->CleanUpAfterLookup(&entries, n);
    return out;
}

QString Thesaurus::plainSynonym(const QString &synonym)
{
    // Matches one bracketed note at the very end, with the blanks around it: "dwelling (generic
    // term)" becomes "dwelling", while of "house (x) (y)" only "(y)" goes.
    static const QRegularExpression note(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString s = synonym;
    s.remove(note);
    return s.trimmed();
}
