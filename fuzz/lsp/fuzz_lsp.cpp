// Fuzzes what a language server writes. The stream is read whole and in pieces the input
// chooses: both give the same bodies and the same error, a body framed again reads back as
// itself, a connection fed the stream answers or cuts off without running anything, and the
// UTF-16 columns of each body convert back to the byte offsets they came from.

#include "common/utf8.h"
#include "fuzzcheck.h"
#include "lsp/core/lspframing.h"
#include "lsp/core/lsprpc.h"
#include "lsp/core/lsptext.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

struct Read
{
    QList<QByteArray> bodies;
    LspFrameReader::Error error = LspFrameReader::Error::None;
};

Read readAll(const QByteArray &stream, qsizetype piece)
{
    Read r;
    LspFrameReader reader(256, 4096);
    for (qsizetype i = 0; i < stream.size(); i += piece) {
        reader.feed(stream.mid(i, piece));
        while (std::optional<QByteArray> body = reader.next())
            r.bodies.append(*body);
    }
    r.error = reader.error();
    return r;
}

void checkColumns(const QByteArray &body)
{
    const std::string_view v(body.constData(), static_cast<std::size_t>(body.size()));
    check(lspText(v).size() == utf16Length(v));
    check(byteColumn(v, utf16Length(v)) == body.size());
    // At each character's start (an invalid byte is a character of its own) the column
    // converts back to that very offset.
    std::size_t k = 0;
    while (true) {
        check(byteColumn(v, utf16Length(v.substr(0, k))) == static_cast<qsizetype>(k));
        if (k == v.size())
            break;
        char32_t cp = 0;
        const int len = Utf8::decode(v, k, cp);
        k += len > 0 ? static_cast<std::size_t>(len) : 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_lsp";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 17;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Read whole = readAll(stream, stream.size() + 1);
    const Read pieces = readAll(stream, piece);
    check(whole.bodies == pieces.bodies);
    check(whole.error == pieces.error);
    for (const QByteArray &body : whole.bodies) {
        check(body.size() <= 4096);
        const Read again = readAll(lspFrame(body), piece);
        check(again.bodies == QList<QByteArray>{body});
        parseRpcMessage(body);
        if (body.size() <= 512)
            checkColumns(body);
    }

    int written = 0;
    LspConnection connection([&written](const QByteArray &) { ++written; });
    int replies = 0;
    connection.request(QStringLiteral("a"), QJsonValue(),
                       [&replies](const QJsonValue &, const QJsonObject &) { ++replies; });
    connection.receive(stream);
    check(replies <= 1);
    check(!connection.isCutOff() || replies == 1);
    return 0;
}
