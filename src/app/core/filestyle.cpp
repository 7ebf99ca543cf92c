/*
 * Reads the EditorConfig properties that apply to a path into a FileStyle, and applies the
 * whitespace and last-line rules to a text as bytes. The two halves share no state: a caller takes
 * the style from the first and passes plain flags and a line end to the second. A failed read
 * returns a style with error set and no property filled in.
 */
#include "filestyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <editorconfig/editorconfig.h>

// Three-way result: any value but "true" or "false", such as "unset", gives nullopt, so it stays
// distinct from an explicit false. The match is exact, so the caller lowercases first.
static std::optional<bool> boolValue(const QByteArray &v)
{
    if (v == "true")
        return true;
    if (v == "false")
        return false;
    return std::nullopt;
}

// 0 stands for "not given": "4" gives 4, while "tab", "-2" and "0" all give 0.
static int positive(const QByteArray &v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

FileStyle readFileStyle(const QString &path)
{
    FileStyle style;
    // The library accepts only a full path, as it looks for .editorconfig files from the file's
    // directory upwards.
    const QByteArray file = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    editorconfig_handle h = editorconfig_handle_init();
    if (!h) {
        style.error = QStringLiteral("out of memory");
        return style;
    }
    const int err = editorconfig_parse(file.constData(), h);
    if (err != 0) {
        const char *where = editorconfig_handle_get_err_file(h);
        style.error = QString::fromUtf8(editorconfig_get_error_msg(err));
        // A positive err is the line number of a parse error; negative codes are other failures
        // and have no line to show.
        if (err > 0 && where)
            style.error = QStringLiteral("%1, line %2: %3")
                              .arg(QFile::decodeName(where))
                              .arg(err)
                              .arg(style.error);
        editorconfig_handle_destroy(h);
        return style;
    }
    const int count = editorconfig_handle_get_name_value_count(h);
    for (int i = 0; i < count; ++i) {
        const char *n = nullptr, *v = nullptr;
        editorconfig_handle_get_name_value(h, i, &n, &v);
        if (!n || !v)
            continue;
        // The copies matter: n and v belong to the handle and die with it.
        const QByteArray name(n), value = QByteArray(v).toLower();
        if (name == "indent_style") {
            if (value == "tab" || value == "space")
                style.useTabs = value == "tab";
        } else if (name == "indent_size") {
            style.indentSize = positive(value); // "tab": the library gives tab_width too
        } else if (name == "tab_width") {
            style.tabWidth = positive(value);
        } else if (name == "end_of_line") {
            // An unknown value leaves the line end empty.
            style.lineEnd = value == "lf"     ? QByteArray("\n")
                            : value == "crlf" ? QByteArray("\r\n")
                            : value == "cr"   ? QByteArray("\r")
                                              : QByteArray();
        } else if (name == "trim_trailing_whitespace") {
            style.trimTrailingBlanks = boolValue(value);
        } else if (name == "insert_final_newline") {
            style.finalLineEnd = boolValue(value);
        } else if (name == "charset") {
            style.charset = QString::fromUtf8(value);
        } else if (name == "max_line_length") {
            style.maxLineLength = positive(value);
        }
    }
    // "indent_size = tab" with no tab_width: the library leaves the size as "tab".
    if (style.indentSize == 0 && style.tabWidth > 0 && style.useTabs.value_or(false))
        style.indentSize = style.tabWidth;
    editorconfig_handle_destroy(h);
    return style;
}

// With trim, "a \t\r\nb " and eol "\n" become "a\r\nb\n": existing line ends are kept as they are,
// and eol is used only for one added at the end.
QByteArray applySaveRules(const QByteArray &text, bool trim, bool finalLineEnd,
                          const QByteArray &eol)
{
    QByteArray out;
    if (trim) {
        out.reserve(text.size());
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype end = start;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r')
                ++end;
            qsizetype keep = end;
            while (keep > start && (text[keep - 1] == ' ' || text[keep - 1] == '\t'))
                --keep;
            out.append(text.constData() + start, keep - start);
            if (end == text.size())
                break;
            qsizetype next = end + 1;
            // CR LF is taken as one break, so it is copied whole.
            if (text[end] == '\r' && next < text.size() && text[next] == '\n')
                ++next;
            out.append(text.constData() + end, next - end);
            start = next;
        }
    } else {
        out = text;
    }
    // Empty text stays empty, and a last CR or LF of either kind counts as a line end.
    if (finalLineEnd && !out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
        out.append(eol);
    return out;
}
