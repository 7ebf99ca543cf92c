/*
 * Finds Hunspell dictionaries in the system folders and wraps one together with the user's own
 * word list. Opening picks the .aff/.dic pair, reads the encoding from the affix file and then
 * feeds the personal words in. Each word passed to Hunspell goes through encode, and suggestions
 * come back through decode. Words that the dictionary's encoding cannot hold are kept in
 * m_ignored, which check consults before Hunspell.
 */
#include "spelldictionary.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QStringList dictionaryFolders(const QString &subfolder)
{
    QStringList roots{QStringLiteral("/usr/share")};
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // cleanPath drops a trailing slash, so equal folders compare equal below. With
    // "/usr/local/share/:/usr/share/" and "hunspell" the result is /usr/share/hunspell, then
    // /usr/local/share/hunspell.
    for (const QString &d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        roots.append(QDir::cleanPath(d));
    QStringList out;
    for (const QString &r : roots) {
        const QString f = r + QLatin1Char('/') + subfolder;
        if (!out.contains(f))
            out.append(f);
    }
    return out;
}

QStringList spellingFolders()
{
    return dictionaryFolders(QStringLiteral("hunspell")) +
           dictionaryFolders(QStringLiteral("myspell"));
}

namespace {

bool isUtf8(const QString &encoding)
{
    return encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

// Hunspell's encoding names ("ISO8859-1", "microsoft-cp1251") in the form the converters
// know.
QByteArray converterName(const QString &encoding)
{
    // "ISO8859-1" loses its first 7 characters and becomes "ISO-8859-1"; "microsoft-cp1251" loses
    // 12 and becomes "windows-1251". Other names pass through trimmed.
    QString e = encoding.trimmed();
    if (e.startsWith(QLatin1String("ISO8859"), Qt::CaseInsensitive))
        e = QStringLiteral("ISO-8859") + e.mid(7);
    if (e.startsWith(QLatin1String("microsoft-cp"), Qt::CaseInsensitive))
        e = QStringLiteral("windows-") + e.mid(12);
    return e.toLatin1();
}

// The encoding named by the SET line of an affix file; ISO8859-1 when it has none.
QString affixEncoding(const QString &affPath)
{
    QFile f(affPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        // mid(4) skips "SET" and the one separator after it; trimmed() takes care of further
        // blanks.
        if (line.startsWith("SET ") || line.startsWith("SET\t"))
            return QString::fromLatin1(line.mid(4).trimmed());
    }
    return QStringLiteral("ISO8859-1");
}

} // namespace

SpellDictionary::SpellDictionary() = default;
SpellDictionary::~SpellDictionary() = default;

QString SpellDictionary::findAffix(const QString &language, const QStringList &folders)
{
    // The language becomes part of a file name, so a slash or a leading dot is refused to keep the
    // search inside the given folders.
    if (language.isEmpty() || language.contains(QLatin1Char('/')) || language.startsWith('.'))
        return {};
    for (const QString &folder : folders) {
        QString aff = folder + QLatin1Char('/') + language + QStringLiteral(".aff");
        const QString dic = folder + QLatin1Char('/') + language + QStringLiteral(".dic");
        // Both files must be in the same folder, and the first folder that has the pair wins.
        if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile())
            return aff;
    }
    return {};
}

QString SpellDictionary::personalListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vellumo/words.dic");
}

bool SpellDictionary::open(const QString &language, const QStringList &folders,
                           const QString &personalFile)
{
    // Cleared before anything can fail, so a failed open leaves isOpen() false. The words ignored
    // so far are forgotten too.
    m_hunspell.reset();
    m_ignored.clear();
    const QString aff = findAffix(language, folders);
    if (aff.isEmpty())
        return false;
    QString enc = affixEncoding(aff);
    if (!isUtf8(enc) && !QStringEncoder(converterName(enc).constData()).isValid())
        return false; // words could not be handed over in the dictionary's encoding
    // Cuts the four characters of ".aff" to get the path of the .dic file beside it.
    const QString dic = aff.left(aff.size() - 4) + QStringLiteral(".dic");
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                            QFile::encodeName(dic).constData());
    m_language = language;
    m_encoding = enc;
    m_personalFile = personalFile;
    // Must come last: it needs m_hunspell, m_encoding and m_personalFile to be set.
    loadPersonalList();
    return true;
}

// Converts word to the dictionary's encoding. On false, *out is left as it was and the word must
// not go to Hunspell.
bool SpellDictionary::encode(const QString &word, std::string *out) const
{
    if (isUtf8(m_encoding)) {
        *out = word.toStdString();
        return true;
    }
    QStringEncoder enc(converterName(m_encoding).constData());
    const QByteArray bytes = enc.encode(word);
    if (enc.hasError())
        return false;
    *out = bytes.toStdString();
    return true;
}

QString SpellDictionary::decode(const std::string &bytes) const
{
    if (isUtf8(m_encoding))
        return QString::fromStdString(bytes);
    QStringDecoder dec(converterName(m_encoding).constData());
    return dec.decode(QByteArray::fromStdString(bytes));
}

bool SpellDictionary::check(const QString &word) const
{
    // Asked first, so that a word the encoding cannot hold can still be accepted.
    if (m_ignored.contains(word))
        return true;
    if (!m_hunspell)
        return false;
    std::string bytes;
    if (!encode(word, &bytes))
        return false; // has letters the dictionary cannot even hold
    return m_hunspell->spell(bytes);
}

QStringList SpellDictionary::suggest(const QString &word) const
{
    QStringList out;
    std::string bytes;
    if (!m_hunspell || !encode(word, &bytes))
        return out;
    for (const std::string &s : m_hunspell->suggest(bytes))
        out.append(decode(s));
    return out;
}

void SpellDictionary::ignore(const QString &word)
{
    m_ignored.insert(word);
}

bool SpellDictionary::learn(const QString &word)
{
    const QString w = word.trimmed();
    if (w.isEmpty() || w.contains(QLatin1Char('\n')) || w.contains(QLatin1Char('\r')))
        return false;
    // Done before the steps that can fail, so the word is accepted in this session even if it
    // cannot be encoded or the file cannot be written.
    m_ignored.insert(w);
    std::string bytes;
    if (m_hunspell && encode(w, &bytes))
        m_hunspell->add(bytes);
    if (m_personalFile.isEmpty())
        return false;
    QByteArray old;
    QFile in(m_personalFile);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false; // never overwrite a list we could not read
        old = in.readAll();
        in.close();
    }
    // Without this, a last line lacking its line break would run together with the new word.
    if (!old.isEmpty() && !old.endsWith('\n'))
        old.append('\n');
    QDir().mkpath(QFileInfo(m_personalFile).absolutePath());
    // QSaveFile writes to a temporary file and replaces the list only in commit(), so a failed
    // write keeps the old list whole.
    QSaveFile out(m_personalFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(old);
    out.write(w.toUtf8());
    out.write("\n");
    return out.commit();
}

void SpellDictionary::loadPersonalList()
{
    QFile f(m_personalFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    while (!f.atEnd()) {
        const QString w = QString::fromUtf8(f.readLine()).trimmed();
        if (w.isEmpty())
            continue;
        std::string bytes;
        // The list is UTF-8 and may hold words outside the dictionary's encoding; those are
        // accepted through m_ignored instead.
        if (encode(w, &bytes))
            m_hunspell->add(bytes);
        else
            m_ignored.insert(w);
    }
}
