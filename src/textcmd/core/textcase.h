#pragma once

#include <QLocale>
#include <QString>

// The case commands as functions over text. Letters follow the given locale for all of
// Unicode; the lone surrogates that stand for bytes outside UTF-8 are left as they are.
namespace TextCase {

QString upper(const QString &text, const QLocale &locale = QLocale());
QString lower(const QString &text, const QLocale &locale = QLocale());
// Each character whose upper-case form differs from it becomes upper case; every other
// character lower case.
QString invert(const QString &text);
// Sentences start with a capital; the exception words ("i", the weekdays, ...) are
// capitalised wherever they stand. Separators: space, comma, semicolon; terminator: period.
QString properCase(const QString &text, const QLocale &locale = QLocale());
// Lower case, then a capital at the start of each line and after each delimiter.
QString capitalizeWords(const QString &text, const QString &delimiters,
                        const QLocale &locale = QLocale());

// The words Proper Case always capitalises.
const QStringList &properCaseExceptions();

} // namespace TextCase
