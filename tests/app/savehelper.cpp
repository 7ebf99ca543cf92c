// savehelper FILE HEXTEXT [backup]: saves the text over the file (with a backup copy when
// asked) and stops halfway through writing it: prints "writing" once half the text is written,
// then waits to be killed, as a crash in the middle of a save would.
#include "app/core/fspath.h"
#include "app/core/safesave.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 4)
        return 2;
    const QByteArray text = QByteArray::fromHex(argv[2]);
    const SafeSave::SaveResult r = SafeSave::saveFile(
        decodePath(argv[1]),
        [&text](int fd) {
            if (!SafeSave::writeAll(fd, text.constData(), text.size() / 2) || ::fsync(fd) != 0)
                return false;
            std::printf("writing\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
            return true;
        },
        SafeSave::SaveOptions{.backup = argc == 4});
    std::fprintf(stderr, "%s\n", qPrintable(r.reason));
    return 1;
}
