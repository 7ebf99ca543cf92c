/*
 * Generates three things from one list of names: the Cmd enumerators, their count and their texts.
 * Each use defines a small macro, passes it to VELLUMO_COMMANDS and undefines it again, so the
 * three cannot get out of step. A name's place in the list is its number, which commandName uses
 * as an index and the two bookmark functions use to step through a family. Inserting or moving a
 * name therefore renumbers the ids after it, and the row in the command table has to move along.
 */
#pragma once

// The commands' ids, in the command table's order: subsystems bind and look up commands by
// id, so a mistyped name does not compile. The table checks at compile time that its rows
// carry these names in this order.

// clang-format off
#define VELLUMO_COMMANDS(X) \
    X(actFileNew) \
    X(actFileOpen) \
    X(actQuickOpen) \
    X(actFileClose) \
    X(actFileCloseAll) \
    X(actFileSave) \
    X(actFileSaveAs) \
    X(actFileSaveAll) \
    X(actFileSaveSelectionAs) \
    X(actFileSaveCopyAs) \
    X(actFileFavorites) \
    X(actFileNewProject) \
    X(actFileOpenProject) \
    X(actFileEditProject) \
    X(actFilePrint) \
    X(actFilePrintPreview) \
    X(actFilePrintAllFiles) \
    X(actFilePageSetup) \
    X(actFileProperties) \
    X(actFileCompare) \
    X(actCompareWithCommit) \
    X(actFileInsert) \
    X(actFileReload) \
    X(actFileReopenWithEncoding) \
    X(actFileSaveWithEncoding) \
    X(actFileDelete) \
    X(actFileViewInBrowser) \
    X(actFileEmail) \
    X(actFileExportToPDF) \
    X(actFileExportToRTF) \
    X(actFileExit) \
    X(actUndo) \
    X(actRedo) \
    X(actCut) \
    X(actCopy) \
    X(actPaste) \
    X(actCutAppend) \
    X(actCopyAppend) \
    X(actSelectWord) \
    X(actSelectLine) \
    X(actSelectAll) \
    X(actAddNextOccurrence) \
    X(actSelectAllOccurrences) \
    X(actCompleteWord) \
    X(actDeleteWord) \
    X(actDeleteLine) \
    X(actDeleteToEndOfLine) \
    X(actDeleteToStartOfLine) \
    X(actIndent) \
    X(actUnindent) \
    X(actUpperCase) \
    X(actLowerCase) \
    X(actInvertCase) \
    X(actProperCase) \
    X(actCapitalizeWords) \
    X(actInsertDateTime) \
    X(actColumnBlockMode) \
    X(actFind) \
    X(actFindNext) \
    X(actReplace) \
    X(actFindInFiles) \
    X(actReplaceInFiles) \
    X(actGotoLine) \
    X(actGoToColumn) \
    X(actGoToSymbol) \
    X(actNextChange) \
    X(actPreviousChange) \
    X(actRevertChange) \
    X(actBlameLine) \
    X(actMatchBrace) \
    X(actGoToDefinition) \
    X(actGoToDeclaration) \
    X(actGoBack) \
    X(actNextDiagnostic) \
    X(actPreviousDiagnostic) \
    X(actDiagnosticsList) \
    X(actToggleBookmark1) \
    X(actToggleBookmark2) \
    X(actToggleBookmark3) \
    X(actToggleBookmark4) \
    X(actToggleBookmark5) \
    X(actToggleBookmark6) \
    X(actToggleBookmark7) \
    X(actToggleBookmark8) \
    X(actToggleBookmark9) \
    X(actGoToBookmark1) \
    X(actGoToBookmark2) \
    X(actGoToBookmark3) \
    X(actGoToBookmark4) \
    X(actGoToBookmark5) \
    X(actGoToBookmark6) \
    X(actGoToBookmark7) \
    X(actGoToBookmark8) \
    X(actGoToBookmark9) \
    X(actClearBookmarks) \
    X(actViewToolbar) \
    X(actViewClipLists) \
    X(actViewFunctionList) \
    X(actViewOutputWindow) \
    X(actViewRuler) \
    X(actViewLineNumbers) \
    X(actViewBookmarkNumbers) \
    X(actViewSpaces) \
    X(actViewRightMargin) \
    X(actViewFolding) \
    X(actFoldAll) \
    X(actUnfoldAll) \
    X(actToggleFold) \
    X(actViewDarkColours) \
    X(actCommandPalette) \
    X(actToggleWordWrap) \
    X(actReformatAndWordWrapSettings) \
    X(actReformatParagraph) \
    X(actUnformatParagraph) \
    X(actAlignLeft) \
    X(actAlignCenter) \
    X(actAlignRight) \
    X(actSort) \
    X(actRemoveLeadingSpaces) \
    X(actTrimTrailingBlanks) \
    X(actConvertMultipleSpaces) \
    X(actInsertTextInEachLine) \
    X(actDeleteTextFromEachLine) \
    X(actAutoNumberLines) \
    X(actInvertLines) \
    X(actDeleteBlankLines) \
    X(actInsertFileNames) \
    X(actFixedToDelimited) \
    X(actDelimitedToFixed) \
    X(actListDistinctLines) \
    X(actListDuplicateLines) \
    X(actHTMLTidy) \
    X(actConvertToHTML) \
    X(actRemoveHTMLTags) \
    X(actExtractEmail) \
    X(actExtractURL) \
    X(actSpellCheck) \
    X(actThesaurus) \
    X(actDocumentStatistics) \
    X(actWordList) \
    X(actASCIITable) \
    X(actWindowsErrorCodeList) \
    X(actHTMLColorPicker) \
    X(actCalculator) \
    X(actNumberConverter) \
    X(actDOSCommand) \
    X(actOptions) \
    X(actConfigureUserTools) \
    X(actNextWindow) \
    X(actPreviousWindow) \
    X(actWindowList) \
    X(actSplitHorizontal) \
    X(actSplitVertical) \
    X(actUnsplit) \
    X(actHelp) \
    X(actAbout) \
    X(actToggleInsertMode)
// clang-format on

enum class Cmd : int
{
// Turns each name into an enumerator and a comma. With no values given they count from 0 without
// gaps: actFileNew is 0, actFileOpen is 1.
#define VELLUMO_COMMAND_ID(name) name,
    VELLUMO_COMMANDS(VELLUMO_COMMAND_ID)
#undef VELLUMO_COMMAND_ID
};

// Adds one for each name: a list of three would expand to 0 +1 +1 +1, which is 3. The ids
// therefore run from 0 to CommandCount - 1.
inline constexpr int CommandCount = 0
#define VELLUMO_COMMAND_ONE(name) +1 // NOLINT(bugprone-macro-parentheses): one term of the sum
    VELLUMO_COMMANDS(VELLUMO_COMMAND_ONE)
#undef VELLUMO_COMMAND_ONE
    ;

// The action's object name of a command ("actFileNew").
inline constexpr const char *commandName(Cmd id)
{
    // The # operator makes each text from the name itself, so it is spelled exactly as the
    // enumerator and sits at the enumerator's index.
    constexpr const char *names[] = {
#define VELLUMO_COMMAND_NAME(name) #name,
        VELLUMO_COMMANDS(VELLUMO_COMMAND_NAME)
#undef VELLUMO_COMMAND_NAME
    };
    // There is no range check, so id has to be an enumerator: Cmd(CommandCount) would already be
    // past the array.
    return names[int(id)];
}

// The numbered commands of a family, n from 1 to 9.
inline constexpr Cmd toggleBookmarkCommand(int n)
{
    // Works because the nine toggle names stand together in rising order: n = 3 adds 2 and lands
    // on actToggleBookmark3. Outside 1 to 9 the result is some other command, as n = 10 gives
    // actGoToBookmark1.
    return Cmd(int(Cmd::actToggleBookmark1) + n - 1);
}
// Needs its own nine names side by side as well: n = 9 adds 8 and gives actGoToBookmark9. Here n =
// 10 would give actClearBookmarks and n = 0 actToggleBookmark9.
inline constexpr Cmd goToBookmarkCommand(int n)
{
    return Cmd(int(Cmd::actGoToBookmark1) + n - 1);
}
