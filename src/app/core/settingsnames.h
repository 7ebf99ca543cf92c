#pragma once

// The main section's entries: name, type, default written after the section is read.
// Booleans with a default are written as true when missing; integers when they read as 0.
// clang-format off
#define VELLUMO_MAIN_SETTINGS(X) \
    X(ScreenFontName, String, "") \
    X(ScreenFontSize, Int, "") \
    X(ScreenFontColor, Int, "") \
    X(PrintFontName, String, "") \
    X(PrintFontSize, Int, "") \
    X(PrintFontColor, Int, "") \
    X(PrintFontBold, Bool, "") \
    X(PrintFontItalic, Bool, "") \
    X(BackupFiles, Bool, "") \
    X(MinimizeWhenLastFileClosed, Bool, "") \
    X(MinimizeToTray, Bool, "") \
    X(FullPathOnTabs, Bool, "") \
    X(PersistentBlocks, Bool, "") \
    X(OverwriteBlocks, Bool, "true") \
    X(AutoIndent, Bool, "true") \
    X(SyntaxHighlighting, Bool, "true") \
    X(ShowClipLists, Bool, "true") \
    X(ShowToolbar, Bool, "true") \
    X(ShowLineNumbers, Bool, "") \
    X(ShowSpaces, Bool, "") \
    X(ShowRightMargin, Bool, "") \
    X(ShowBookmarkNumbers, Bool, "") \
    X(ShowRuler, Bool, "") \
    X(ShowFolding, Bool, "true") \
    X(UseEditorConfig, Bool, "true") \
    X(DarkColours, Bool, "") \
    X(LegacyEncoding, String, "") \
    X(RightMarginPos, Int, "80") \
    X(WordWrapBreak, Int, "") \
    X(Justification, Int, "") \
    X(DefaultFileOpenDir, Int, "") \
    X(LastOpenDir, String, "") \
    X(HighlightURL, Bool, "") \
    X(FileList, String, "") \
    X(ReloadOpenFiles, Bool, "") \
    X(OutputWindowHeight, Int, "") \
    X(WordWrapOn, Bool, "") \
    X(StackedTabs, Bool, "") \
    X(TabStyle, Int, "") \
    X(StayOnTop, Bool, "") \
    X(FavoriteFiles, String, "") \
    X(FavoriteFolders, String, "") \
    X(UserTool1, String, "") \
    X(UserTool2, String, "") \
    X(UserTool3, String, "") \
    X(UserTool4, String, "") \
    X(UserTool5, String, "") \
    X(UserTool6, String, "") \
    X(UserTool7, String, "") \
    X(UserTool8, String, "") \
    X(UserTool9, String, "") \
    X(SpacesInTab, Int, "4") \
    X(IndentSpaces, Int, "4") \
    X(ReplaceTabs, Bool, "") \
    X(Autosave, Int, "") \
    X(ShowPreview, Bool, "") \
    X(FileFilters, String, "") \
    X(FindWordAtCursor, Bool, "") \
    X(LineHighlightType, Int, "") \
    X(LineHighlightColor, Int, "") \
    X(BackgroundColor, Int, "") \
    X(Left, Int, "") \
    X(Top, Int, "") \
    X(Width, Int, "") \
    X(Height, Int, "") \
    X(State, Int, "") \
    X(ScreenRes, String, "") \
    X(RecentCommands, String, "") \
    X(MarkWordAtCursor, Bool, "true") \
    X(MarkTrailingBlanks, Bool, "") \
    X(AutoCompleteWords, Bool, "true") \
    X(ChangeMarks, Bool, "true") \
    X(ChangeMarksAgainstHead, Bool, "") \
    X(UseLanguageServers, Bool, "true") \
    X(LanguageServers, String, "")
// clang-format on
