/*
 * Runs CmdLine::Parse and CmdLine::NumberValue over tables of inputs and compares results and
 * error messages word for word. The parse cases go through parsed, which builds an argument
 * vector, parses it against kTable and turns the outcome, or the OptionError thrown, into one
 * string. The number cases skip the parser and hand NumberValue an option made by hand.
 */
#include "cmdline/options.h"

#include "testenv.h"

#include <QtTest>

namespace {

enum Id
{
    Recursive,
    IgnoreCase,
    Threads,
    Approx,
    Regex,
    Report,
    Help
};

// A true at the end marks an option that takes a value, and a short name of 0 means there is only
// the long one. The rows below rely on three long names starting with "re", and the ambiguity
// message lists them in this order.
const CmdLine::Option kTable[] = {
    {Recursive, 'r', "recursive"},
    {IgnoreCase, 'i', "ignore-case"},
    {Threads, 'j', "threads", true},
    {Approx, 'a', "approx", true},
    {Regex, 'E', "regex"},
    {Report, 0, "report"},
    {Help, 'h', "help"},
};

// "-r -j=4 | pattern,path": the options as given, then any operands; or the error's text.
QString parsed(const QStringList &args)
{
    // The first entry stands for the program's name, which Parse does not report as an operand.
    std::vector<QByteArray> bytes{"prog"};
    for (const QString &arg : args)
        bytes.push_back(arg.toUtf8());
    // The pointers borrow from bytes, which must stay alive and unchanged during the parse. No
    // null entry closes the list, so its size alone marks the end.
    std::vector<const char *> argv;
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    try {
        const CmdLine::Arguments result = CmdLine::Parse(int(argv.size()), argv.data(), kTable);
        QStringList options, operands;
        for (const CmdLine::GivenOption &o : result.options) {
            // This repeats by hand which options of kTable take a value; a new one must be added
            // here too, or its value would not show in the result. An empty value still shows its
            // equals sign, as in "--threads=".
            const bool valued = o.id == Threads || o.id == Approx;
            options << QString::fromStdString(o.spelling) +
                           (valued ? "=" + QString::fromStdString(o.value) : QString());
        }
        for (const std::string &operand : result.operands)
            operands << QString::fromStdString(operand);
        return options.join(' ') + (operands.isEmpty() ? QString() : " | " + operands.join(','));
    } catch (const CmdLine::OptionError &e) {
        return QStringLiteral("error: ") + e.what();
    }
}

} // namespace

class TestCmdLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test fills the table from the _data slot and then runs the slot of the same name once for
    // each row.
    void parse_data();
    void parse();
    void number_data();
    void number();
};

void TestCmdLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("result");

    const auto row = [](const char *name, const QStringList &args, const char *result) {
        QTest::newRow(name) << args << QString::fromUtf8(result);
    };
    row("nothing", {}, "");
    row("grouped flags", {"-ri", "x"}, "-r -i | x");
    row("value glued on", {"-j4"}, "-j=4");
    row("value as the next argument", {"-j", "4"}, "-j=4");
    // i is a flag, so the group goes on; a takes a value, so the rest of the argument, 2, belongs
    // to it.
    row("flag then glued value", {"-ia2", "p"}, "-i -a=2 | p");
    // Parse does not check that a value is a number; that is left to NumberValue. So r and i are
    // the value here, not two more flags.
    row("the rest of the group is the value", {"-jri"}, "-j=ri");
    row("a value that looks like an option", {"-j", "-1"}, "-j=-1");
    row("long value after =", {"--threads=4"}, "--threads=4");
    row("long value as the next argument", {"--threads", "4"}, "--threads=4");
    row("empty long value", {"--threads="}, "--threads=");
    // The spelling reported is the full name, not the shortened one typed. "--rec" fits only
    // recursive, while "--re" further down fits three names.
    row("long name shortened", {"--thr", "4", "--rec"}, "--threads=4 --recursive");
    row("exact name among longer ones", {"--regex"}, "--regex");
    row("options after operands", {"p", "-r", "dir", "-E"}, "-r -E | p,dir");
    row("dash is an operand", {"-", "-r"}, "-r | -");
    // The first "--" is dropped and ends the options; the second is an operand like the rest. With
    // no options the string starts with the separator.
    row("dash dash ends the options", {"x", "--", "-r", "-", "--"}, " | x,-r,-,--");
    row("unknown short option", {"-q"}, "error: unknown option -- 'q'");
    // The r before it is valid, but an error discards the whole result, so only the message is
    // left.
    row("unknown option in a group", {"-rqi"}, "error: unknown option -- 'q'");
    row("unknown long option", {"--bogus", "x"}, "error: unknown option '--bogus'");
    row("unknown long option with a value", {"--bogus=1"}, "error: unknown option '--bogus'");
    row("ambiguous prefix", {"--re"},
        "error: option '--re' is ambiguous (--recursive, --regex, --report)");
    row("short value missing", {"-rj"}, "error: option requires a value -- 'j'");
    row("long value missing", {"x", "--approx"}, "error: option '--approx' requires a value");
    row("value given to a flag", {"--report=yes"}, "error: option '--report' takes no value");
    row("shortened flag given a value", {"--rep=yes"}, "error: option '--report' takes no value");
}

void TestCmdLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, result);
    QCOMPARE(parsed(args), result);
}

void TestCmdLine::number_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("number"); // -1: refused

    QTest::newRow("in range") << "4" << 15 << 4;
    QTest::newRow("lowest") << "0" << 15 << 0;
    QTest::newRow("highest") << "15" << 15 << 15;
    QTest::newRow("above") << "16" << 15 << -1;
    QTest::newRow("negative") << "-1" << 15 << -1;
    QTest::newRow("empty") << "" << 15 << -1;
    QTest::newRow("trailing letters") << "4x" << 15 << -1;
    // The C library's strtol would skip the blank and accept the plus sign, so these two rows
    // demand a stricter check than a plain conversion.
    QTest::newRow("leading blank") << " 4" << 15 << -1;
    QTest::newRow("plus sign") << "+4" << 15 << -1;
    // Twenty nines exceed even an unsigned 64-bit number, so an overflow must be refused and not
    // wrapped or clamped into the range.
    QTest::newRow("beyond long") << "99999999999999999999" << 1024 << -1;
}

void TestCmdLine::number()
{
    QFETCH(QString, value);
    QFETCH(int, max);
    QFETCH(int, number);
    const CmdLine::GivenOption option{Approx, "-a", value.toStdString()};
    if (number >= 0) {
        QCOMPARE(CmdLine::NumberValue(option, 0, max), number);
        return;
    }
    // A refused value must throw, and the message must quote the value as given, the option's
    // spelling and both ends of the range. For an empty value the quotes stand with nothing
    // between them.
    try {
        CmdLine::NumberValue(option, 0, max);
        QFAIL("the value was taken");
    } catch (const CmdLine::OptionError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), "invalid value '" + value +
                                                  "' for -a (a number from 0 to " +
                                                  QString::number(max) + ")");
    }
}

VELLUMO_TEST_MAIN(TestCmdLine)
#include "tst_cmdline.moc"
