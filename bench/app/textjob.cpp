// textjob CASE [ARGS] FILE: one text command's core routine as a whole process, as the peer
// tools run: reads FILE, does the work, writes the result to standard output. The benchmarks
// time it beside the peer with hyperfine, both as whole processes.
//   replace [-E] FIND WITH FILE  Replace All (case matched, as sed) over the file's bytes
//   sort FILE                    Sort ascending, ignoring case, by the locale's collation
//   distinct FILE                List Distinct Lines without numbers
//   reformat FILE                Reformat Paragraph of the whole text, margin 80, left
//   urls FILE                    Extract URLs
// The line commands take the lines as the editor splits them and write each followed by LF.
// Sort and the list make their keys on as many threads as the process may use (taskset pins
// them).
#include "app/core/textcodec.h"
#include "search/core/replaceall.h"
#include "textcmd/core/htmltext.h"
#include "textcmd/core/lineops.h"
#include "textcmd/core/linetext.h"
#include "textcmd/core/reformat.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

bool put(std::string_view s)
{
    return std::fwrite(s.data(), 1, s.size(), stdout) == s.size();
}

bool putText(QStringView text)
{
    const QByteArray bytes = encodeText(text);
    return put(std::string_view(bytes.constData(), size_t(bytes.size())));
}

int replace(const QByteArray &bytes, int argc, char **argv)
{
    SearchOptions o;
    int i = 0;
    if (i < argc && !std::strcmp(argv[i], "-E")) {
        o.searchType = SearchType::RegularExpression;
        ++i;
    }
    if (argc - i != 2)
        return 2;
    o.matchCase = true;
    CompiledSearch c = compileSearch(QString::fromLocal8Bit(argv[i]), o);
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    const std::string_view with(argv[i + 1]);
    const TextEdit e = replaceAllIn(c, text, 0, text.size(), with);
    return put(text.substr(0, e.start)) && put(e.text) && put(text.substr(e.end)) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: textjob replace|sort|distinct|reformat|urls [ARGS] FILE\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[argc - 1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "textjob: cannot read %s\n", argv[argc - 1]);
        return 2;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    const char *which = argv[1];
    if (!std::strcmp(which, "replace"))
        return replace(bytes, argc - 3, argv + 2);
    if (argc != 3)
        return 2;
    if (!std::strcmp(which, "urls"))
        return putText(HtmlText::extractUrls(bytes, QStringLiteral("page.html"))) ? 0 : 1;
    const QString text = decodeText(bytes);
    if (!std::strcmp(which, "reformat"))
        return putText(TextReformat::ReformatText(text, 80, u'L', false, u"\n")) ? 0 : 1;
    // The lines of the file: the empty line the editor shows after a final break is none.
    QStringList lines = LineText::splitLines(text);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (!std::strcmp(which, "sort"))
        return putText(LineText::joinLines(LineOps::sortLines(lines, {false, false, 1}, QLocale()),
                                           u"\n") +
                       u'\n')
                   ? 0
                   : 1;
    if (!std::strcmp(which, "distinct"))
        return putText(LineOps::listReport(
                   LineOps::ListKind::Distinct, QStringLiteral("lines.txt"),
                   LineOps::listLines(lines, 1, LineOps::ListKind::Distinct, false, QLocale()),
                   u"\n"))
                   ? 0
                   : 1;
    std::fprintf(stderr, "textjob: unknown case %s\n", which);
    return 2;
}
