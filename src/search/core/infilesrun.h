#pragma once

// How Find and Replace in Files go over the files on disk: the walk of grep/treewalk.h over the
// folder with the mask, each file taken up on one of several threads by the ordered file run
// of grep/orderedrun.h (results stay in the walk's order), and the reading of a file.

#include "app/core/encodings.h"
#include "app/core/fspath.h"
#include "grep/treewalk.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// Where a run looks.
struct InFilesScope
{
    QString directory; // as SearchDirectoryOf gives it
    QString filesText; // the text of cboFiles
    bool subdirs = false;
    int threads = 0; // files searched at a time; 0: one per core, at most 8
    // A file's BOM gives its encoding; otherwise it is UTF-8, or this for one that is not.
    Encodings::Encoding legacy = Encodings::Encoding::Windows1252;
    // A file that is not UTF-8 is in the legacy encoding its bytes look like (legacy when
    // they look like none).
    bool detectLegacy = false;
};

// How the in-files commands read a file: its encoding, decided by its BOM, else UTF-8 when all
// of it is valid UTF-8, else legacy. Read in blocks; stops at the first byte that is not UTF-8.
// Empty when the file cannot be read. scratch, when given, is the read buffer, kept from one
// call to the next.
std::optional<Encodings::Encoding> fileEncodingAt(int dirFd, const std::string &name,
                                                  Encodings::Encoding legacy,
                                                  std::string *scratch = nullptr);
// The same for a regular file open as fd, read from its start, size bytes when it was opened;
// fd stays open, where the reading stopped.
std::optional<Encodings::Encoding> fileEncodingOf(int fd, off_t size, Encodings::Encoding legacy,
                                                  std::string *scratch = nullptr);

// What the two commands share.
namespace InFiles {

// The threads a scope asks for: 0 is one per core, at most 8.
size_t threadsFor(const InFilesScope &scope);

// The path the walk reports (lossless bytes) as text.
QString pathText(const std::string &path);

inline std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// Walks the scope's folder and hands onFile each regular file the mask takes, until it
// returns false. Folders that cannot be read are passed over, as files that cannot be read are.
void walkScope(const InFilesScope &scope, const Grep::WalkFileFn &onFile);

// Opens a regular file named in the folder dirFd for reading, with its identity; -1 for what is
// no readable regular file (a FIFO or device is refused without blocking).
int openRegular(int dirFd, const std::string &name, FileIdentity &identity, off_t &size);
// Reads the rest of fd, which the size at its opening is a hint of, and closes it.
bool readAll(int fd, off_t size, std::string &text);

// Find In Files reads a file up to this size whole, in one piece; a larger one in blocks.
constexpr off_t WholeReadLimit = off_t(8) << 20;

// Reads the rest of fd into buf and closes it: buf is made large enough for size, the file's
// size at its opening, in one piece (at least 256 KB; it never shrinks, so that it serves file
// after file), and the reading ends once size bytes are in, without the read that would find
// the end; a file of size 0 is read to its end. The bytes read, or empty on a read error.
std::optional<size_t> readInto(int fd, size_t size, std::string &buf);

// The binary-file rule, for text in any encoding: UTF-16 is judged by its units.
bool isTextFileData(Encodings::Encoding e, std::string_view bytes);
// The encoding of a file's bytes found to be e: with detection, the legacy encoding is the
// one the bytes look like.
Encodings::Encoding encodingOf(Encodings::Encoding e, const InFilesScope &scope,
                               std::string_view bytes);

} // namespace InFiles
