#pragma once

#include "handover.h"

#include <QString>
#include <QStringList>

#include <functional>

// The program's command line, read without touching a display or a file's contents: what to
// do, the documents to open with their caret and encoding, and how to start.
struct CommandLine
{
    enum class Action
    {
        Open,    // open the files (a window of this start or of the running program)
        Help,    // print helpText() and exit
        Version, // print the version and exit
        DataDir, // print the data folder and exit
        Error    // print error and usageHint() on standard error, exit with UsageError
    };
    static constexpr int UsageError = 2;

    Action action = Action::Open;
    QList<FileRequest> files;
    bool newInstance = false;
    bool wait = false;
    QString error;

    // True when one of the files is standard input ("-").
    bool readsStandardInput() const;
};

// Reads the arguments after the program's name. exists says whether a file of that exact
// name is there: "name:12" names line 12 of "name" only when it is not.
CommandLine parseCommandLine(const QStringList &arguments,
                             const std::function<bool(const QString &)> &exists);

// What --help prints.
QString helpText();
// The line after an error message.
QString usageHint();
