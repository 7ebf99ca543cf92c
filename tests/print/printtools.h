/*
 * Reads PDF files back through the command line tool pdftotext, so that tests can compare what was
 * printed. run starts the tool and returns its output; pages cuts plain text into pages, while
 * words also gives positions, which find then filters by text and page. A tool that fails gives
 * empty results, so tests should call REQUIRE_TOOL first.
 */
#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// The poppler tools the tests read PDF files with (Debian: poppler-utils).
namespace PrintTools {

inline QByteArray run(const QString &program, const QStringList &args)
{
    // Blocks for up to a minute. A tool that cannot start, takes too long or reports an error ends
    // in a warning and an empty result.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput();
}

inline bool available(const char *tool)
{
    return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
}

// The text of each page.
inline QStringList pages(const QString &pdf)
{
    QStringList out = QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
                          .split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so "a\fb\f" splits into a, b and an empty rest,
    // which is dropped. Empty output gives an empty list.
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

struct Word
{
    // Counted from 0.
    int page;
    double xMin, yMin, xMax, yMax; // points from the page's top left corner
    QString text;
};

inline QList<Word> words(const QString &pdf)
{
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    // Page tags are matched along with the words, because a word does not carry its page number.
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> out;
    int page = -1;
    for (const QRegularExpressionMatch &m : re.globalMatch(html)) {
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        out.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                    m.captured(3).toDouble(), m.captured(4).toDouble(), text});
    }
    return out;
}

// The words on one page whose text is word.
inline QList<Word> find(const QList<Word> &all, const QString &word, int page = -1)
{
    QList<Word> out;
    // A negative page searches the whole document.
    for (const Word &w : all)
        if (w.text == word && (page < 0 || w.page == page))
            out.append(w);
    return out;
}

} // namespace PrintTools

// tool has to be a string literal, since it is joined to the message. On failure QVERIFY2 returns
// from the calling function, so this belongs in the test itself.
#define REQUIRE_TOOL(tool)                                                                         \
    QVERIFY2(PrintTools::available(tool),                                                          \
             tool " is needed (poppler-utils; scripts/install-deps.sh installs it)")
