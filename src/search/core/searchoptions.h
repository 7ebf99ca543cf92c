#pragma once

// What a search dialog hands to its search routine.

enum class SearchType
{
    Literal,
    RegularExpression,
    Soundex,
    Approximate
};

struct SearchOptions
{
    static constexpr int MinMaxErrors = 1;
    static constexpr int MaxMaxErrors = 15;

    SearchType searchType = SearchType::Literal;
    bool matchCase = false;
    bool wholeWord = false;
    int maxErrors = MinMaxErrors; // Approximate only, MinMaxErrors..MaxMaxErrors
    // Find: 0 from cursor down, 1 entire file, 2 all open files.
    // Replace: 0 from cursor down, 1 entire file, 2 selected text only, 3 all open files.
    int scope = 0;
    bool displayList = false; // Find only
    int outputTarget = 0;     // 0 output window, 1 new editor window
};
