#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// How files become documents: the text test, the binary view, the horizontal scroll range.
namespace FileText {

// True for text, false for a binary file (a byte 0-8, 11, 14-26 or 28-31 among the first
// min(size, 2000) bytes, or a 16-bit unit of those values after a UTF-16 BOM); empty when it is no
// readable regular file (a FIFO is not waited on).
std::optional<bool> IsTextFile(const QString &fileName);
bool isTextBlock(const QByteArray &head);

// The binary view of a file: every byte 0-31 and 127-255 shown as ".", cut into lines of 80
// characters (size div 80 + 1 lines), joined with LF.
QByteArray binaryViewText(const QByteArray &bytes);

// The horizontal scroll range for lines: 1000, or the longest of the first 1000 lines
// times 1.3 (rounded) when that is longer, at most MaxScrollRange.
inline constexpr int MaxScrollRange = 9999;
int scrollRangeFor(const QStringList &firstLines);

// Two names are the same file when their canonical paths are equal (a link reaches the file
// it points to; the file system is case-sensitive). Names of missing files compare cleaned.
QString sameFileKey(const QString &name);
inline bool sameFile(const QString &a, const QString &b)
{
    return sameFileKey(a) == sameFileKey(b);
}

// Above this size a document gets no syntax styling, so moving through it stays instant.
inline constexpr qint64 NoStylingAbove = 50LL * 1024 * 1024;

// The open dialogs' filters: "All Files" first, then the setting FileFilters (description
// and pattern pairs, each part followed by "|"), as Qt filter strings. "*.*" matches every
// file, names without a dot included.
QStringList openDialogFilters(const QString &fileFilters);

// The preview of a file's first block: empty when its first 30 bytes are not text-like
// (codes 9, 10, 13, 32-255); otherwise the block up to its last line break, so that no
// partial line shows.
std::optional<QString> previewText(const QByteArray &block);

// The backup copy's name: the whole name with ".bak" appended.
inline QString backupName(const QString &fileName)
{
    return fileName + QLatin1String(".bak");
}

} // namespace FileText
