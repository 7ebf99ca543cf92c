#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

// HTML Tidy through libtidy: the options the Tidy dialog shows, one libtidy document with
// its fixed configuration, and the report.
namespace TidyRun {

enum class Group
{
    Markup,
    PrettyPrint
};

// A check box of the dialog and the libtidy option it sets.
struct CheckOption
{
    QString control; // "chkDropEmptyParas"
    QString caption;
    Group group;
    bool defaultOn;
    // False when this libtidy has no such option (nor an equivalent): the box stays disabled.
    bool available;
    QString tooltip;
};

struct SpinOption
{
    QString control; // "spnWrapLength"
    QString caption;
    QString note; // shown after the box; may be empty
    int defaultValue;
    int minimum;
    int maximum;
    QString tooltip;
};

// In the dialog's order.
const QList<CheckOption> &checkOptions();
const QList<SpinOption> &spinOptions();

// The values of the shown options, by control name.
struct Choices
{
    QHash<QString, bool> checked;
    QHash<QString, int> values;
    static Choices defaults();
};

struct Result
{
    QByteArray output;    // the tidied document
    QStringList messages; // "Line n, Col c: message", in the order reported
};

// One libtidy document: made with the fixed options and the dialog's defaults, and made
// afresh with the same configuration after each run. Not thread-safe: use it from one thread
// at a time.
class Document
{
public:
    Document();
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Applies choices, parses text (UTF-8) as XML or HTML, cleans, diagnoses and saves.
    Result run(const Choices &choices, const QByteArray &text, bool xml);

private:
    void attach();
    void reset();
    static Bool TIDY_CALL report(TidyDoc doc, TidyReportLevel level, uint line, uint column,
                                 ctmbstr message);

    TidyDoc m_doc = nullptr;
    TidyBuffer m_errors{}; // libtidy's own report goes here, not to standard error
    QStringList m_messages;
};

// ".xml" in any letter case.
bool parsesAsXml(const QString &fileName);
// The report's lines: the title naming fileName, a row of "-" as long, an empty line, the
// messages.
QStringList reportLines(const QString &fileName, const QStringList &messages);
// Shown instead of the documents when the output is shorter than three characters.
QString refusalMessage();

} // namespace TidyRun
