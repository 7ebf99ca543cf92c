/*
 * Two static tables tie each dialog control to a libtidy option; the lists for the dialog, the
 * default choices and the configuring of a document are all derived from them by control name. A
 * Document keeps one configured TidyDoc, and each run applies the choices, parses, repairs,
 * diagnoses, saves, and then swaps in a new TidyDoc with the same configuration. Messages reach
 * the Document through a callback that libtidy calls while it works, so they are collected as a
 * by-product of those steps. The free functions at the end turn the messages into a report.
 */
#include "tidyrun.h"

#include "app/core/textcodec.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace TidyRun {

namespace {

// One row feeds checkOptions, Choices::defaults and applyChoices, so a row added to the table is
// listed, gets its default and is applied without further code. The control name is the key that
// joins them and must be unique.
struct CheckRow
{
    const char *control;
    const char *caption;
    Group group;
    bool defaultOn;
    TidyOptionId id; // TidyUnknownOption: this libtidy lacks the option
    const char *tooltip;
};

constexpr Group M = Group::Markup;
constexpr Group P = Group::PrettyPrint;

// "Hide end tags" is called "omit optional tags" in current libtidy; "drop font tags" is gone
// (its work is part of "clean", which replaces the tags by style rules instead).
const CheckRow checkRows[] = {
    {"chkDropEmptyParas", "Drop empty paragraphs", M, false, TidyDropEmptyParas,
     "Leaves empty paragraphs (<p></p>) out of the output."},
    {"chkDropFontTags", "Drop font and center tags", M, false, TidyUnknownOption,
     "Not available: this version of HTML Tidy has no option that drops font and center "
     "tags. \"Make clean\" replaces them by style rules instead."},
    {"chkDropPropAttrs", "Drop proprietary attributes", M, false, TidyDropPropAttrs,
     "Removes attributes that are not part of HTML, such as those word processors add."},
    {"chkEncloseBlockText", "Enclose block text", M, false, TidyEncloseBlockText,
     "Puts text that stands directly in a block element (such as blockquote) into a "
     "paragraph."},
    {"chkEncloseBodyText", "Enclose body text", M, false, TidyEncloseBodyText,
     "Puts text that stands directly in the body into a paragraph."},
    {"chkFixURI", "Fix URLs", M, true, TidyFixUri,
     "Escapes the characters that a URL (in href, src and the like) may not hold as they "
     "are."},
    {"chkHideComments", "Hide comments", M, false, TidyHideComments,
     "Leaves all comments out of the output."},
    {"chkHideEndTags", "Hide end tags", M, false, TidyOmitOptionalTags,
     "Leaves out the tags that HTML allows to omit, such as </p> and </li>."},
    {"chkJoinStyles", "Join styles", M, true, TidyJoinStyles,
     "Joins several style attributes of one element into one."},
    {"chkLogicalEmphasis", "Logical emphasis", M, false, TidyLogicalEmphasis,
     "Replaces <i> by <em> and <b> by <strong>."},
    {"chkLowerLiterals", "Lower case literals", M, true, TidyLowerLiterals,
     "Writes attribute values from a fixed list (such as align=\"LEFT\") in lower case."},
    {"chkNCR", "Allow numeric character references", M, true, TidyNCR,
     "Accepts numeric character references such as &#169; in the input."},
    {"chkNumEntities", "Numeric entities", M, false, TidyNumEntities,
     "Writes entities other than the basic ones as numbers (&#160; for &nbsp;)."},
    {"chkQuoteAmpersand", "Quote ampersand", M, true, TidyQuoteAmpersand,
     "Writes a bare & as &amp;."},
    {"chkQuoteMarks", "Quote marks", M, false, TidyQuoteMarks,
     "Writes the quote character \" as &quot;."},
    {"chkReplaceColor", "Replace colors", M, false, TidyReplaceColor,
     "Replaces hexadecimal colour values by their HTML names (#FF0000 by red) where there "
     "is one."},
    {"chkUpperCaseAttrs", "Upper case attributes", M, false, TidyUpperCaseAttrs,
     "Writes attribute names in upper case."},
    {"chkUpperCaseTags", "Upper case tags", M, false, TidyUpperCaseTags,
     "Writes element names in upper case."},
    {"chkMakeBare", "Make bare", M, false, TidyMakeBare,
     "Removes word-processor markup and replaces typographic quotes and dashes by plain "
     "ones."},
    {"chkMakeClean", "Make clean", M, false, TidyMakeClean,
     "Replaces presentational tags and attributes (such as <font> and <center>) by style "
     "rules."},
    {"chkWord2000", "Strip MS Word 2000", M, false, TidyWord2000,
     "Strips the extra markup of pages saved as HTML by Microsoft Word 2000 and later."},
    {"chkEscapeCdata", "Convert CDATA to normal text", M, false, TidyEscapeCdata,
     "Turns <![CDATA[...]]> sections into normal, escaped text."},
    {"chkIndentCdata", "Indent CDATA", M, false, TidyIndentCdata,
     "Indents <![CDATA[...]]> sections."},
    {"chkJoinClasses", "Join classes", M, false, TidyJoinClasses,
     "Joins several class attributes of one element into one."},
    {"chkWrapAsp", "Wrap ASP", P, true, TidyWrapAsp,
     "Wraps long lines inside ASP sections (<% ... %>)."},
    {"chkWrapPHP", "Wrap PHP", P, true, TidyWrapPhp,
     "Wraps long lines inside PHP sections (<?php ... ?>)."},
    {"chkWrapSection", "Wrap sections", P, false, TidyWrapSection,
     "Wraps long lines inside <![ ... ]> section tags."},
    {"chkWrapAttVals", "Wrap attribute values", P, false, TidyWrapAttVals,
     "Wraps long attribute values too."},
    {"chkWrapScriptlets", "Wrap string literals in script attributes", P, false, TidyWrapScriptlets,
     "Wraps long string literals in script attributes such as onclick."},
    {"chkIndentContent", "Indent content", P, false, TidyIndentContent,
     "Indents the content of block elements where indenting does not change how the page "
     "looks."},
    {"chkIndentAttributes", "Indent attributes", P, false, TidyIndentAttributes,
     "Starts each attribute on a new, indented line."},
    {"chkLiteralAttribs", "Literal attributes", P, false, TidyLiteralAttribs,
     "Keeps the white space in attribute values as it is."},
    {"chkFixBackslash", "Fix backslash", P, false, TidyFixBackslash,
     "Replaces backslashes in URLs by slashes."},
};

// The limits serve twice: they are handed to the dialog, and applyChoices holds the value to them
// again before libtidy gets it.
struct SpinRow
{
    const char *control;
    const char *caption;
    const char *note;
    int defaultValue, minimum, maximum;
    TidyOptionId id;
    const char *tooltip;
};

const SpinRow spinRows[] = {
    {"spnWrapLength", "Word wrap length", "(Enter 0 to disable wrapping)", 80, 0, 250, TidyWrapLen,
     "The column after which Tidy wraps lines; 0 turns wrapping off."},
    {"spnIndentSpaces", "Indent spaces", "", 2, 0, 10, TidyIndentSpaces,
     "How many spaces one level of indenting takes."},
};

} // namespace

const QList<CheckOption> &checkOptions()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends. A row with TidyUnknownOption is listed too, but as not available.
    static const QList<CheckOption> options = [] {
        QList<CheckOption> list;
        for (const CheckRow &r : checkRows)
            list.append({QLatin1String(r.control), QString::fromUtf8(r.caption), r.group,
                         r.defaultOn, r.id != TidyUnknownOption, QString::fromUtf8(r.tooltip)});
        return list;
    }();
    return options;
}

const QList<SpinOption> &spinOptions()
{
    static const QList<SpinOption> options = [] {
        QList<SpinOption> list;
        for (const SpinRow &r : spinRows)
            list.append({QLatin1String(r.control), QString::fromUtf8(r.caption),
                         QString::fromUtf8(r.note), r.defaultValue, r.minimum, r.maximum,
                         QString::fromUtf8(r.tooltip)});
        return list;
    }();
    return options;
}

// Holds an entry for every row, the unavailable one included, under the same names that
// applyChoices looks up.
Choices Choices::defaults()
{
    Choices c;
    for (const CheckRow &r : checkRows)
        c.checked.insert(QLatin1String(r.control), r.defaultOn);
    for (const SpinRow &r : spinRows)
        c.values.insert(QLatin1String(r.control), r.defaultValue);
    return c;
}

// A yes/no option; some are three-way in current libtidy (fix-bad-comments,
// show-body-only, uppercase-attributes) and take yes or no as their state.
static void setFlag(TidyDoc doc, TidyOptionId id, bool on)
{
    // The type is asked of libtidy at run time, so a caller may pass either kind of option without
    // knowing which it is in the installed library.
    if (tidyOptGetType(tidyGetOption(doc, id)) == TidyBoolean)
        tidyOptSetBool(doc, id, on ? yes : no);
    else
        tidyOptSetInt(doc, id, on ? TidyYesState : TidyNoState);
}

// The options the dialog does not show; the character encoding comes before the input and
// output encodings, which it would otherwise override.
static void setFixedOptions(TidyDoc doc)
{
    // Set once, in the constructor; later documents receive these values through the configuration
    // copy in reset.
    setFlag(doc, TidyQuiet, false);
    tidyOptSetInt(doc, TidyShowErrors, 6);
    setFlag(doc, TidyShowWarnings, true);
    tidyOptSetInt(doc, TidyAccessibilityCheckLevel, 0);
    setFlag(doc, TidyForceOutput, false);
    tidyOptSetInt(doc, TidyTabSize, 8);
    tidyOptSetValue(doc, TidyCharEncoding, "ascii");
    // The input encoding matches the UTF-8 that run is given. With ASCII as output encoding,
    // characters beyond ASCII are written as entities.
    tidyOptSetValue(doc, TidyInCharEncoding, "utf8");
    tidyOptSetValue(doc, TidyOutCharEncoding, "ascii");
    tidyOptSetInt(doc, TidyDuplicateAttrs, TidyKeepFirst);
    setFlag(doc, TidyXmlDecl, false);
    setFlag(doc, TidyFixComments, true);
    setFlag(doc, TidyBreakBeforeBR, false);
    setFlag(doc, TidyQuoteNbsp, true);
    setFlag(doc, TidyWrapJste, true);
    setFlag(doc, TidyXmlPIs, false);
    setFlag(doc, TidyXmlSpace, false);
    setFlag(doc, TidyMark, false);
    setFlag(doc, TidyBodyOnly, false);
    setFlag(doc, TidyAsciiChars, true);
}

// Sets every available option of both tables on each call. A name missing from choices falls back
// to the row's default, so nothing carries over from the run before.
static void applyChoices(TidyDoc doc, const Choices &choices)
{
    for (const CheckRow &r : checkRows) {
        if (r.id == TidyUnknownOption)
            continue;
        const bool on = choices.checked.value(QLatin1String(r.control), r.defaultOn);
        // For this option "on" means auto, where libtidy decides by element whether indenting is
        // harmless; setFlag would choose plain yes, which indents regardless.
        if (r.id == TidyIndentContent)
            tidyOptSetInt(doc, r.id, on ? TidyAutoState : TidyNoState);
        else
            setFlag(doc, r.id, on);
    }
    for (const SpinRow &r : spinRows) {
        const int v = choices.values.value(QLatin1String(r.control), r.defaultValue);
        // Bounded while still signed: a wrap length of 300 becomes 250 and -1 becomes 0, whereas a
        // negative number cast first would turn into a huge one.
        tidyOptSetInt(doc, r.id, ulong(qBound(r.minimum, v, r.maximum)));
    }
}

Document::Document()
{
    // The buffer must be initialised before attach gives its address to libtidy. The application
    // data must be in place before the first message, since report finds its object through it.
    tidyBufInit(&m_errors);
    m_doc = tidyCreate();
    tidySetAppData(m_doc, this);
    setFixedOptions(m_doc);
    applyChoices(m_doc, Choices::defaults());
    attach();
}

Document::~Document()
{
    // The document goes first because it still refers to m_errors as its error buffer.
    tidyRelease(m_doc);
    tidyBufFree(&m_errors);
}

// Error buffer and report filter belong to a TidyDoc and are not part of its options, so a
// configuration copy leaves them out and every new document needs this call.
void Document::attach()
{
    tidySetErrorBuffer(m_doc, &m_errors);
    tidySetReportFilter(m_doc, &Document::report);
}

// The message as libtidy writes it starts with its place ("line 3 column 7 - "), which the
// report line gives already.
static QString bareMessage(const char *message)
{
    static const QRegularExpression place(QStringLiteral("^line \\d+ column \\d+ - "));
    return decodeText(QByteArray(message)).remove(place);
}

// A static function, because libtidy takes a plain C callback; the object comes back from the
// application data set on the document.
Bool TIDY_CALL Document::report(TidyDoc doc, TidyReportLevel, uint line, uint column,
                                ctmbstr message)
{
    auto *self = static_cast<Document *>(tidyGetAppData(doc));
    // The message is filled in last, so a "%1" or "%2" inside it is not taken for a placeholder.
    self->m_messages
        << QStringLiteral("Line %1, Col %2: %3").arg(line).arg(column).arg(bareMessage(message));
    return yes; // libtidy reports it too, into the error buffer
}

// A new document with the same configuration in place of the used one.
void Document::reset()
{
    // The old document must live until its options have been copied.
    TidyDoc fresh = tidyCreate();
    tidyOptCopyConfig(fresh, m_doc);
    tidyRelease(m_doc);
    m_doc = fresh;
    tidySetAppData(m_doc, this);
    attach();
}

// The steps follow libtidy's order: options before parsing, repair before diagnostics, and saving
// last. The result is complete before reset discards the parsed tree.
Result Document::run(const Choices &choices, const QByteArray &text, bool xml)
{
    applyChoices(m_doc, choices);
    // Set in both directions on each run. The configuration outlives the run, so after an XML
    // document an HTML one would otherwise be parsed as XML as well.
    setFlag(m_doc, TidyXmlTags, xml);
    setFlag(m_doc, TidyHtmlOut, true);
    m_messages.clear();
    tidyBufClear(&m_errors);
    // The whole buffer, not a C string: a zero byte in the document must not end the input.
    TidyBuffer input;
    tidyBufInit(&input);
    // The buffer borrows the bytes of text without copying them, hence the cast; text must stay
    // unchanged until parsing is done.
    tidyBufAttach(&input, reinterpret_cast<byte *>(const_cast<char *>(text.constData())),
                  uint(text.size()));
    tidyParseBuffer(m_doc, &input);
    // Lets go of the borrowed bytes, which belong to text and must not be freed through the
    // buffer.
    tidyBufDetach(&input);
    tidyCleanAndRepair(m_doc);
    tidyRunDiagnostics(m_doc);
    Result r;
    QByteArray buffer(1, '\0');
    uint size = 1;
    // The first call, with room for one byte, mainly asks for the size: when the output does not
    // fit, libtidy returns -ENOMEM and puts the length needed into size. The second call then has
    // exactly that room.
    int rc = tidySaveString(m_doc, reinterpret_cast<tmbstr>(buffer.data()), &size);
    if (rc == -ENOMEM) {
        buffer.resize(qsizetype(size));
        rc = tidySaveString(m_doc, reinterpret_cast<tmbstr>(buffer.data()), &size);
    }
    // Zero, 1 (warnings) and 2 (errors) all count as saved; a negative code leaves the output
    // empty. Since forced output is off, a document with errors also yields empty output, while
    // its messages are still returned.
    if (rc >= 0)
        r.output = buffer.left(qsizetype(size));
    r.messages = m_messages;
    // Leaves m_messages alone; the next run clears them.
    reset();
    return r;
}

bool parsesAsXml(const QString &fileName)
{
    // Only what follows the last dot counts: "a.b.XML" is XML, "page.xhtml" is not.
    return QFileInfo(fileName).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
}

QStringList reportLines(const QString &fileName, const QStringList &messages)
{
    const QString title = QStringLiteral("HTML Tidy Report for ") + fileName;
    // For "a.htm" the title has 21 + 5 = 26 characters, and so has the row of dashes.
    return QStringList{title, QString(title.size(), QLatin1Char('-')), QString()} + messages;
}

QString refusalMessage()
{
    return QStringLiteral("This document has errors that must be fixed before\nusing HTML Tidy "
                          "to generate a clean version.");
}

} // namespace TidyRun
