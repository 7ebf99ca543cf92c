#pragma once

// Command-line options as the programs' front ends take them, in the manner of getopt_long:
// short options may be grouped (-ri) and take their value glued on or as the next argument
// (-j4, -j 4), long ones take it after "=" or as the next argument (--threads=4, --threads 4)
// and may be shortened to any prefix that names one option only. Options and operands may
// come in any order; "--" ends the options, and "-" alone is an operand (standard input).
// Every mistake is an OptionError, worded the same way for every program.

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace CmdLine {

// The exit status of a program given a wrong option, as grep and diff use it for trouble.
inline constexpr int kUsageStatus = 2;

struct Option
{
    int id = 0;                     // the caller's own name for the option
    char shortName = 0;             // 0: no short form
    const char *longName = nullptr; // without the dashes; nullptr: no long form
    bool takesValue = false;
};

struct GivenOption
{
    int id = 0;
    std::string spelling; // as the message names it: "-a" or "--approx"
    std::string value;
};

struct Arguments
{
    std::vector<GivenOption> options; // in the order given
    std::vector<std::string> operands;
};

class OptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses argv[1] to argv[argc - 1] against the table. Throws OptionError.
Arguments Parse(int argc, const char *const *argv, std::span<const Option> table);

// The option's value as a whole number from min to max. Throws OptionError.
int NumberValue(const GivenOption &option, int min, int max);

// Writes "PROGRAM: MESSAGE" and the hint to --help on standard error; returns kUsageStatus.
int ReportUsageError(const char *program, const std::string &message);

// Writes "PROGRAM VERSION" on standard output; false when it could not be written.
bool PrintVersion(const char *program);

} // namespace CmdLine
