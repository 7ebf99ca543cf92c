/*
 * Sorts a program's arguments into options and operands by a table from the caller, and checks and
 * reports what was given. Parse runs one Parser over argv: run() looks at each argument in turn
 * and hands options to shortOptions or longOption, which append to the shared result. Both may
 * consume a following argument through takeNext, which moves the same index that run() reads from.
 * The first mistake throws and the partial result is lost. Number values are checked only later,
 * when the caller passes a parsed option to NumberValue.
 */
#include "cmdline/options.h"

#include "app/core/product.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace CmdLine {

namespace {

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

class Parser
{
public:
    Parser(int argc, const char *const *argv, std::span<const Option> table)
        : m_argc(argc), m_argv(argv), m_table(table)
    {
    }

    // Moves the result out at the end, so a Parser is good for one run.
    Arguments run()
    {
        bool optionsEnded = false;
        // The header has no increment because takeNext also advances m_next; an argument taken as
        // a value is thus not seen again here.
        for (m_next = 1; m_next < m_argc;) {
            const std::string_view arg = m_argv[m_next++];
            // The size test lets "-" and the empty string through as operands, and guarantees that
            // arg[1] exists below.
            if (optionsEnded || arg.size() < 2 || arg[0] != '-')
                m_result.operands.emplace_back(arg);
            else if (arg == "--")
                optionsEnded = true;
            else if (arg[1] == '-')
                longOption(arg.substr(2));
            else
                shortOptions(arg.substr(1));
        }
        return std::move(m_result);
    }

private:
    // The next argument as an option's value, whatever it looks like ("-j -1" gives "-1"
    // to -j, which then refuses it), as getopt takes it.
    bool takeNext(std::string &value)
    {
        if (m_next >= m_argc)
            return false;
        value = m_argv[m_next++];
        return true;
    }

    void shortOptions(std::string_view group)
    {
        for (std::size_t n = 0; n < group.size(); ++n) {
            const char c = group[n];
            const Option *option = nullptr;
            // Without a break, the last table entry wins if two share a letter.
            for (const Option &o : m_table)
                if (o.shortName != 0 && o.shortName == c)
                    option = &o;
            if (!option)
                throw OptionError("unknown option -- " + quoted(std::string_view(&c, 1)));
            GivenOption given{option->id, std::string("-") + c, {}};
            if (option->takesValue) {
                // The rest of the group is the value, even if its letters name options: "-rj4"
                // gives r, then j with "4". An equals sign is kept, so "-j=4" gives "=4".
                if (n + 1 < group.size())
                    given.value = group.substr(n + 1);
                else if (!takeNext(given.value))
                    throw OptionError("option requires a value -- " +
                                      quoted(std::string_view(&c, 1)));
                m_result.options.push_back(std::move(given));
                return;
            }
            m_result.options.push_back(std::move(given));
        }
    }

    void longOption(std::string_view text)
    {
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const std::string spelled = "--" + std::string(name);
        const Option *option = nullptr;
        std::vector<const Option *> candidates;
        for (const Option &o : m_table) {
            if (!o.longName)
                continue;
            const std::string_view full = o.longName;
            // An exact name ends the search, so "--color" stays usable beside "--colors" instead
            // of being ambiguous.
            if (full == name) {
                option = &o;
                break;
            }
            // An empty name, as in "--=x", would be a prefix of every long name; it is left to
            // fail as unknown.
            if (!name.empty() && full.starts_with(name))
                candidates.push_back(&o);
        }
        if (!option && candidates.size() == 1)
            option = candidates.front();
        if (!option && candidates.size() > 1) {
            std::string names;
            for (const Option *o : candidates)
                names += std::string(names.empty() ? "" : ", ") + "--" + o->longName;
            throw OptionError("option " + quoted(spelled) + " is ambiguous (" + names + ")");
        }
        if (!option)
            throw OptionError("unknown option " + quoted(spelled));
        GivenOption given{option->id, std::string("--") + option->longName, {}};
        // "--threads=" gives an empty value and does not take the next argument.
        if (equals != std::string_view::npos) {
            if (!option->takesValue)
                throw OptionError("option " + quoted(given.spelling) + " takes no value");
            given.value = text.substr(equals + 1);
        } else if (option->takesValue && !takeNext(given.value)) {
            throw OptionError("option " + quoted(given.spelling) + " requires a value");
        }
        m_result.options.push_back(std::move(given));
    }

    // The table and argv are only referred to during the run; the result holds its own strings.
    const int m_argc;
    const char *const *const m_argv;
    const std::span<const Option> m_table;
    int m_next = 1;
    Arguments m_result;
};

} // namespace

Arguments Parse(int argc, const char *const *argv, std::span<const Option> table)
{
    return Parser(argc, argv, table).run();
}

int NumberValue(const GivenOption &option, int min, int max)
{
    // Digits only, with a minus sign at most: no blanks, no plus sign, nothing after.
    const std::string &text = option.value;
    const char *const last = text.data() + text.size();
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), last, value);
    // "4x" stops before the end, and "99999999999" sets error where int has 32 bits.
    if (text.empty() || error != std::errc() || stop != last || value < min || value > max)
        throw OptionError("invalid value " + quoted(text) + " for " + option.spelling +
                          " (a number from " + std::to_string(min) + " to " + std::to_string(max) +
                          ")");
    return value;
}

int ReportUsageError(const char *program, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program,
                 message.c_str(), program);
    return kUsageStatus;
}

bool PrintVersion(const char *program)
{
    std::printf("%s %s\n", program, Product::Version);
    // Output is buffered, so a failed write, as on a full disk, may show only at the flush.
    return std::fflush(stdout) == 0;
}

} // namespace CmdLine
