#pragma once

#include <QString>
#include <QStringView>

// A fault found in one of the data files beside the program (the syntax table, a scheme, the
// keyboard map, the function patterns, the clip lists): the first line that is wrong and what
// is wrong with it. The file is reported once, at its first fault, and read on as far as it
// can be.
struct DataFileFault
{
    qsizetype line = 0; // 1-based; 0: no fault
    QString what;

    bool isEmpty() const { return line == 0; }
    // Keeps the fault of the earliest line.
    void note(qsizetype atLine, const QString &text);
    // fileName + ", line " + line + ": " + what; empty when there is no fault.
    QString message(const QString &fileName) const;
};

// A piece of a line for a message, in single quotes, cut after 40 characters.
QString quotedPiece(QStringView text);

// A line that a data file cannot hold as text: a control character (a tab aside), or bytes
// that are not UTF-8, as a binary file put in the data file's place has.
bool isGarbledLine(QStringView line);
