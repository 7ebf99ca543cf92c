#pragma once

// The engine's classic entry points, as the search commands call them. A thin layer over
// the core (matcher.h, filesearch.h):
//   memory mode  a caller-owned YGrepRecord; Compile* return 0 for a valid pattern, the
//                matchers return > 0 on a match and set MatchStart/MatchEnd (pointers into
//                the text: first matched byte, one past the last). SGrep reports both one
//                lower: the caller adds one to each.
//   file mode    one compiled pattern and one open file per thread; SFile*Grep returns the
//                next matching line as "number:text" (text without its line break), or null
//                at the end. Valid until the next call.
// YGrepOptions: 16 (the usual value) reports the leftmost-longest match; adding 32 reports
// the leftmost-shortest one. The value holds for the compiles that follow.
// Case flags: memory mode 1 matches case, 0 ignores it; file mode -1 matches case, 0 ignores.

#include "matcher.h"

#include <memory>
#include <string>

struct YGrepRecord
{
    const char *MatchStart = nullptr;
    const char *MatchEnd = nullptr;
    std::unique_ptr<Grep::Matcher> matcher;
    Grep::CompileError error; // of the last failed compile
};

constexpr int YGrepLongest = 16;
constexpr int YGrepShortest = 32;

int YGrepOptions(int options);

int CompileRGrep(const char *pattern, int caseFlag, YGrepRecord *record);
int RGrep(const char *text, YGrepRecord *record);

void AGrepInit(YGrepRecord *record);
int CompileAGrep(const char *pattern, int maxErrors, int caseFlag, YGrepRecord *record);
int AGrep(const char *text, YGrepRecord *record);
void AGrepEmpty(YGrepRecord *record);

int CompileSGrep(const char *pattern, int unused, YGrepRecord *record);
int SGrep(const char *text, YGrepRecord *record);

// File mode. The Compile calls report success as the memory-mode ones do (callers may
// ignore it); a bad pattern makes the following SFile*Grep calls find nothing.
int SCompileRGrep(const char *pattern, int caseFlag);
int SCompileAGrep(const char *pattern, int maxErrors, int caseFlag);
int SCompileSGrep(const char *pattern, int unused);
// The six flags are accepted and have no effect: lines are always numbered, reported
// whole and without their breaks.
void SFileSetFlags(int a, int b, int c, int d, int e, int f);
// 0 when the file is open; non-zero (and nothing found) for a file that cannot be read.
int SFileOpen(const char *path);
const char *SFileRGrep();
const char *SFileAGrep();
const char *SFileSGrep();
void SFileClose();
// The reason the last SFileOpen or SFile*Grep failed, empty when it did not.
const char *SFileError();
