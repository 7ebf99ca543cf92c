#include "commandtable.h"

#include <algorithm>
#include <iterator>

namespace {

// clang-format off
constexpr CommandRow Commands[] = {
    {"actFileNew", "&New", "Ctrl+N", 1001, "Create a new file", Menu::File, Submenu::None, 0},
    {"actFileOpen", "&Open", "Ctrl+O", 1002, "Open an existing file", Menu::File, Submenu::None, 0},
    {"actQuickOpen", "&Quick Open", "Ctrl+Shift+O", 1032, "Open a file of the project, an open or a recent file by typing part of its name", Menu::File, Submenu::None, 0},
    {"actFileClose", "&Close", "Ctrl+F4", 1003, "Close the current file", Menu::File, Submenu::None, 0},
    {"actFileCloseAll", "C&lose All", "", 1004, "Close all files", Menu::File, Submenu::None, SeparatorAfter},
    {"actFileSave", "&Save", "Ctrl+S", 1005, "Save the current file", Menu::File, Submenu::None, 0},
    {"actFileSaveAs", "Save &As", "F12", 1006, "Save the current file with a new name", Menu::File, Submenu::None, 0},
    {"actFileSaveAll", "Sav&e All", "", 1007, "Save all files", Menu::File, Submenu::None, 0},
    {"actFileSaveSelectionAs", "Save Selec&tion As", "", 1008, "Save the selected text as a file", Menu::File, Submenu::None, 0},
    {"actFileSaveCopyAs", "Save Cop&y As", "", 1009, "Save a copy of the current file with a new name", Menu::File, Submenu::None, SeparatorAfter},
    {"actFileFavorites", "Favori&tes", "", 1010, "Edit or select from favorite files/folders", Menu::File, Submenu::None, SeparatorAfter},
    {"actFileNewProject", "New Pro&ject", "", 1023, "Create a new project", Menu::File, Submenu::None, 0},
    {"actFileOpenProject", "Open Projec&t", "", 1023, "Open files in an existing project", Menu::File, Submenu::None, 0},
    {"actFileEditProject", "Ed&it Project", "", 1023, "Edit the file list of an existing project", Menu::File, Submenu::None, SeparatorAfter},
    {"actFilePrint", "&Print", "Ctrl+P", 1011, "Print the current file", Menu::File, Submenu::None, 0},
    {"actFilePrintPreview", "Print Pre&view", "", 1012, "Print preview", Menu::File, Submenu::None, 0},
    {"actFilePrintAllFiles", "Print All &Files", "", 1013, "Print all open files", Menu::File, Submenu::None, 0},
    {"actFilePageSetup", "Pa&ge Setup", "", 1014, "Select printing options", Menu::File, Submenu::None, SeparatorAfter},
    {"actFileProperties", "Proper&ties", "", 0, "Display file properties dialog", Menu::File, Submenu::None, 0},
    {"actFileCompare", "Co&mpare Files", "", 1022, "Compare two files", Menu::File, Submenu::None, 0},
    {"actCompareWithCommit", "Compare Wit&h Last Commit", "", 1033, "Compare the current file with its text in the last commit", Menu::File, Submenu::None, 0},
    {"actFileInsert", "&Insert File at Cursor", "", 1015, "Insert a file at the cursor", Menu::File, Submenu::None, 0},
    {"actFileReload", "&Reload Current File", "", 1016, "Reload the current file from disk", Menu::File, Submenu::None, 0},
    {"actFileReopenWithEncoding", "Reopen &With Encoding", "", 1030, "Read the current file again in another encoding", Menu::File, Submenu::None, 0},
    {"actFileSaveWithEncoding", "Save With E&ncoding", "", 1031, "Choose the encoding the next save of the current file writes", Menu::File, Submenu::None, 0},
    {"actFileDelete", "&Delete Current File", "", 1017, "Delete the current file", Menu::File, Submenu::None, SeparatorAfter},
    {"actFileViewInBrowser", "View In &Browser", "", 1018, "View the current file in a web browser", Menu::File, Submenu::None, 0},
    {"actFileEmail", "E-&mail", "", 1019, "Email the current file", Menu::File, Submenu::None, 0},
    {"actFileExportToPDF", "&Export To PDF", "", 1020, "Export the current file to PDF format", Menu::File, Submenu::None, 0},
    {"actFileExportToRTF", "Export to &RTF", "", 0, "Export the current file to rich text format", Menu::File, Submenu::None, SeparatorAfter},
    {"actFileExit", "E&xit", "", 1021, "Exit the program", Menu::File, Submenu::None, 0},
    {"actUndo", "&Undo", "Ctrl+Z", 2001, "Undo the last change", Menu::Edit, Submenu::None, 0},
    {"actRedo", "&Redo", "Ctrl+Shift+Z", 2002, "Redo the last undo", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actCut", "&Cut", "Ctrl+X", 2003, "Cut selected text to the clipboard", Menu::Edit, Submenu::None, 0},
    {"actCopy", "Cop&y", "Ctrl+C", 2004, "Copy selected text to the clipboard", Menu::Edit, Submenu::None, 0},
    {"actPaste", "&Paste", "Ctrl+V", 2005, "Paste text from the clipboard", Menu::Edit, Submenu::None, 0},
    {"actCutAppend", "Cut and Append", "Ctrl+Shift+X", 2006, "Cut the selected text and append it to the clipboard", Menu::Edit, Submenu::None, 0},
    {"actCopyAppend", "Copy and Append", "Ctrl+Shift+C", 2007, "Copy the selected text and append it to the clipboard", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actSelectWord", "Select Word", "", 2008, "Select the current word", Menu::Edit, Submenu::None, 0},
    {"actSelectLine", "Select Line", "", 2009, "Select the current line", Menu::Edit, Submenu::None, 0},
    {"actSelectAll", "Select &All", "Ctrl+A", 2010, "Select the entire current file", Menu::Edit, Submenu::None, 0},
    {"actAddNextOccurrence", "Add Next Occurrence", "Ctrl+D", 2017, "Select the next occurrence of the word or selection as well", Menu::Edit, Submenu::None, 0},
    {"actSelectAllOccurrences", "Select All Occurrences", "Ctrl+Shift+L", 2018, "Select every occurrence of the word or selection", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actCompleteWord", "Complete Wo&rd", "Ctrl+Space", 2019, "List the words that complete the word before the cursor", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actDeleteWord", "Delete &Word", "Ctrl+Backspace", 2011, "Delete the current word", Menu::Edit, Submenu::None, 0},
    {"actDeleteLine", "Delete &Line", "Ctrl+Y", 2011, "Delete the current line", Menu::Edit, Submenu::None, 0},
    {"actDeleteToEndOfLine", "Delete To End of Line", "Ctrl+L", 2011, "Delete from cursor to end of line", Menu::Edit, Submenu::None, 0},
    {"actDeleteToStartOfLine", "Delete To Start of Line", "Ctrl+K", 2011, "Delete from cursor to beginning of line", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actIndent", "&Indent", "Ctrl+I", 2012, "Indent the selected text", Menu::Edit, Submenu::None, 0},
    {"actUnindent", "&Unindent", "Ctrl+U", 2013, "Unindent the selected text", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actUpperCase", "&Upper Case", "", 2014, "Convert selected text to upper case", Menu::Edit, Submenu::ChangeCase, 0},
    {"actLowerCase", "&Lower Case", "", 2014, "Convert selected text to lower case", Menu::Edit, Submenu::ChangeCase, 0},
    {"actInvertCase", "&Invert Case", "", 2014, "Invert case of the selected text", Menu::Edit, Submenu::ChangeCase, 0},
    {"actProperCase", "&Proper Case", "", 2014, "Capitalize the first word of every sentence in the selected text", Menu::Edit, Submenu::ChangeCase, 0},
    {"actCapitalizeWords", "&Capitalize Every Word", "", 2014, "Capitalize the selected text", Menu::Edit, Submenu::ChangeCase, 0},
    {"actInsertDateTime", "Insert &Date/Time", "", 2015, "Insert the date and time", Menu::Edit, Submenu::None, SeparatorAfter},
    {"actColumnBlockMode", "Column &Block Mode", "Ctrl+B", 2016, "Toggle column block mode", Menu::Edit, Submenu::None, Checkable},
    {"actFind", "&Find", "Ctrl+F", 3001, "Find a text string", Menu::Search, Submenu::None, 0},
    {"actFindNext", "Find &Next", "F3", 3002, "Find the next occurrence of the string", Menu::Search, Submenu::None, 0},
    {"actReplace", "&Replace", "Ctrl+R", 3003, "Replace text string with another string", Menu::Search, Submenu::None, SeparatorAfter},
    {"actFindInFiles", "Fin&d In Files", "Ctrl+Shift+F", 3004, "Find text in disk files", Menu::Search, Submenu::None, 0},
    {"actReplaceInFiles", "Replace &In Files", "Ctrl+Shift+R", 3005, "Replace text in disk files", Menu::Search, Submenu::None, SeparatorAfter},
    {"actGotoLine", "&Go To Line", "Ctrl+G", 3006, "Go to a line number", Menu::Search, Submenu::None, 0},
    {"actGoToColumn", "Go &To Column", "Ctrl+Shift+G", 3006, "Go to a column number", Menu::Search, Submenu::None, 0},
    {"actGoToSymbol", "Go To S&ymbol", "Ctrl+Shift+T", 3009, "Go to a function of the document by typing part of its name", Menu::Search, Submenu::None, 0},
    {"actNextChange", "Ne&xt Change", "Ctrl+Alt+N", 3010, "Go to the next block of lines changed since the last commit", Menu::Search, Submenu::None, 0},
    {"actPreviousChange", "Pre&vious Change", "Ctrl+Alt+P", 3010, "Go to the previous block of lines changed since the last commit", Menu::Search, Submenu::None, 0},
    {"actRevertChange", "Revert Ch&ange", "Ctrl+Alt+Z", 3010, "Give the changed block at the cursor back its text of the last commit", Menu::Search, Submenu::None, 0},
    {"actBlameLine", "B&lame Line", "Ctrl+Alt+B", 3010, "Show who last changed the line at the cursor, when and in which commit", Menu::Search, Submenu::None, 0},
    {"actMatchBrace", "&Match Brace", "Ctrl+[", 3007, "Find the matching parenthesis or bracket", Menu::Search, Submenu::None, SeparatorAfter},
    {"actGoToDefinition", "Go To D&efinition", "Ctrl+F12", 3011, "Go to where the name at the cursor is defined, as the language server finds it", Menu::Search, Submenu::None, 0},
    {"actGoToDeclaration", "Go To Dec&laration", "Ctrl+Shift+F12", 3015, "Go to where the name at the cursor is declared, as the language server finds it", Menu::Search, Submenu::None, 0},
    {"actGoBack", "Go B&ack", "Alt+Left", 3012, "Go back to where the cursor was before the last go to definition", Menu::Search, Submenu::None, 0},
    {"actNextDiagnostic", "Ne&xt Diagnostic", "F8", 3013, "Go to the next error or warning the language server reports", Menu::Search, Submenu::None, 0},
    {"actPreviousDiagnostic", "Pre&vious Diagnostic", "Shift+F8", 3013, "Go to the previous error or warning the language server reports", Menu::Search, Submenu::None, 0},
    {"actDiagnosticsList", "Diagnostics Li&st", "", 3014, "List the errors and warnings of the current file in the output window", Menu::Search, Submenu::None, SeparatorAfter},
    {"actToggleBookmark1", "Bookmark &1", "Alt+1", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark2", "Bookmark &2", "Alt+2", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark3", "Bookmark &3", "Alt+3", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark4", "Bookmark &4", "Alt+4", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark5", "Bookmark &5", "Alt+5", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark6", "Bookmark &6", "Alt+6", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark7", "Bookmark &7", "Alt+7", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark8", "Bookmark &8", "Alt+8", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark9", "Bookmark &9", "Alt+9", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actGoToBookmark1", "Bookmark &1", "Ctrl+1", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark2", "Bookmark &2", "Ctrl+2", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark3", "Bookmark &3", "Ctrl+3", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark4", "Bookmark &4", "Ctrl+4", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark5", "Bookmark &5", "Ctrl+5", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark6", "Bookmark &6", "Ctrl+6", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark7", "Bookmark &7", "Ctrl+7", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark8", "Bookmark &8", "Ctrl+8", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark9", "Bookmark &9", "Ctrl+9", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actClearBookmarks", "&Clear Bookmarks", "", 3008, "Clear all bokmarks", Menu::Search, Submenu::None, 0},
    {"actViewToolbar", "&Toolbar", "", 4001, "Toggle display of the toolbar", Menu::View, Submenu::None, Checkable},
    {"actViewClipLists", "&Clip Lists", "", 4001, "Toggle display of clip lists", Menu::View, Submenu::None, Checkable},
    {"actViewFunctionList", "&Function List", "", 0, "View functions in the current file", Menu::View, Submenu::None, 0},
    {"actViewOutputWindow", "&Output Window", "", 4001, "Toggle display of the output window", Menu::View, Submenu::None, SeparatorAfter | Checkable},
    {"actViewRuler", "&Ruler", "", 0, "Toggle display of the ruler", Menu::View, Submenu::None, Checkable},
    {"actViewLineNumbers", "&Line Numbers", "", 4001, "Toggle display of line numbers", Menu::View, Submenu::None, Checkable},
    {"actViewBookmarkNumbers", "Boo&kmark Numbers", "", 4001, "Toggle display of bookmark number icons in the margin", Menu::View, Submenu::None, Checkable},
    {"actViewSpaces", "&Spaces && Line Ends", "", 4001, "Toggle display of spaces and line ends", Menu::View, Submenu::None, Checkable},
    {"actViewRightMargin", "&Right Margin", "", 4001, "Toggle display of the right margin line", Menu::View, Submenu::None, Checkable},
    {"actViewFolding", "Code &Folding", "", 4002, "Toggle display of the fold margin", Menu::View, Submenu::None, Checkable},
    {"actFoldAll", "&Fold All", "Ctrl+Alt+-", 4002, "Fold every foldable block", Menu::View, Submenu::Folding, 0},
    {"actUnfoldAll", "&Unfold All", "Ctrl+Alt+=", 4002, "Unfold every folded block", Menu::View, Submenu::Folding, 0},
    {"actToggleFold", "&Toggle Fold", "Ctrl+Alt+F", 4002, "Fold or unfold the block at the cursor", Menu::View, Submenu::Folding, 0},
    {"actViewDarkColours", "&Dark Colours", "", 4003, "Toggle the dark colours of the editor and the window", Menu::View, Submenu::None, SeparatorAfter | Checkable},
    {"actCommandPalette", "Command &Palette", "Ctrl+Shift+P", 4004, "Find and run a command by typing part of its name", Menu::View, Submenu::None, 0},
    {"actToggleWordWrap", "&Word Wrap", "Ctrl+W", 5001, "Toggle word wrap", Menu::Text, Submenu::None, SeparatorAfter | Checkable},
    {"actReformatAndWordWrapSettings", "Reformat and Word Wrap &Settings", "", 5002, "Change settings for reformatting and justification", Menu::Text, Submenu::None, 0},
    {"actReformatParagraph", "Re&format Paragraph", "Ctrl+T", 5003, "Reformat paragraph or selected text according to current settings", Menu::Text, Submenu::None, 0},
    {"actUnformatParagraph", "&Unformat Paragraph", "", 5004, "Convert paragraph or selected text to one long line", Menu::Text, Submenu::None, SeparatorAfter},
    {"actAlignLeft", "Align &Left", "", 5005, "Left justify the selected text", Menu::Text, Submenu::None, 0},
    {"actAlignCenter", "Align &Center", "", 5005, "Center the selected text", Menu::Text, Submenu::None, 0},
    {"actAlignRight", "Align &Right", "", 5005, "Right justify the selected text", Menu::Text, Submenu::None, SeparatorAfter},
    {"actSort", "&Sort", "", 5006, "Sort the current file", Menu::Text, Submenu::None, SeparatorAfter},
    {"actRemoveLeadingSpaces", "Remove &Leading Spaces", "", 5007, "Remove spaces from the beginning of each line", Menu::Text, Submenu::None, 0},
    {"actTrimTrailingBlanks", "Trim Trailin&g Blanks", "", 5024, "Remove the spaces and tabs at the end of each line", Menu::Text, Submenu::None, 0},
    {"actConvertMultipleSpaces", "Convert &Multiple Spaces to Single Space", "", 5008, "Convert multiple spaces to a single space", Menu::Text, Submenu::None, 0},
    {"actInsertTextInEachLine", "&Insert Text In Each Line", "", 5009, "Insert text in each selected line", Menu::Text, Submenu::None, 0},
    {"actDeleteTextFromEachLine", "Delete Te&xt From Each Line", "", 5010, "Delete text from each selected line", Menu::Text, Submenu::None, 0},
    {"actAutoNumberLines", "Automatically &Number Lines", "", 5011, "Automatically insert line numbers in text", Menu::Text, Submenu::None, 0},
    {"actInvertLines", "In&vert Lines", "", 5012, "Reverse the order of the selected lines", Menu::Text, Submenu::None, 0},
    {"actDeleteBlankLines", "Delete &Blank Lines", "", 5013, "Delete blank lines", Menu::Text, Submenu::None, 0},
    {"actInsertFileNames", "Insert File Names", "", 5023, "Insert selected file names", Menu::Text, Submenu::None, SeparatorAfter},
    {"actFixedToDelimited", "Convert &Fixed Width To Delimited", "", 0, "Convert fixed width data to delimited", Menu::Text, Submenu::None, 0},
    {"actDelimitedToFixed", "C&onvert Delimited To Fixed Width", "", 0, "Convert delimited data to fixed width", Menu::Text, Submenu::None, SeparatorAfter},
    {"actListDistinctLines", "List &Distinct Lines", "", 5014, "List distinct lines in the current file", Menu::Text, Submenu::None, 0},
    {"actListDuplicateLines", "List Du&plicate Lines", "", 5015, "List duplicate lines in the current file", Menu::Text, Submenu::None, SeparatorAfter},
    {"actHTMLTidy", "HTML Tid&y", "", 0, "Clean up and format HTML", Menu::Text, Submenu::None, 0},
    {"actConvertToHTML", "Convert To &HTML", "", 5016, "Convert the current file to HTML", Menu::Text, Submenu::None, 0},
    {"actRemoveHTMLTags", "Remove HTML &Tags", "", 5017, "Remove HTML tags from the current file", Menu::Text, Submenu::None, SeparatorAfter},
    {"actExtractEmail", "Extract &E-mail Addresses", "", 5018, "List all email addresses in the current file", Menu::Text, Submenu::None, 0},
    {"actExtractURL", "Extract &URLs", "", 5019, "List all URLs in the current file", Menu::Text, Submenu::None, 0},
    {"actSpellCheck", "&Spell Check", "", 0, "Spell check", Menu::Tools, Submenu::None, 0},
    {"actThesaurus", "&Thesaurus", "", 0, "Thesaurus", Menu::Tools, Submenu::None, SeparatorAfter},
    {"actDocumentStatistics", "&Document Statistics", "", 6001, "Display word, line, character counts", Menu::Tools, Submenu::None, 0},
    {"actWordList", "&Word List", "", 6002, "List all words and count their occurences in the current file", Menu::Tools, Submenu::None, SeparatorAfter},
    {"actASCIITable", "&ASCII Table", "", 6003, "View an ASCII table", Menu::Tools, Submenu::None, 0},
    {"actWindowsErrorCodeList", "Windows &Error Code List", "", 0, "View list of Windows error codes", Menu::Tools, Submenu::None, 0},
    {"actHTMLColorPicker", "&HTML Color Picker", "", 0, "Pick color from chart", Menu::Tools, Submenu::None, 0},
    {"actCalculator", "&Calculator", "", 6004, "Use an arithmetic calculator", Menu::Tools, Submenu::None, 0},
    {"actNumberConverter", "&Number Converter", "", 6012, "Convert numbers between various formats", Menu::Tools, Submenu::None, 0},
    {"actDOSCommand", "&Run DOS Command", "", 6005, "Run a DOS command and capture the output", Menu::Tools, Submenu::None, SeparatorAfter},
    {"actOptions", "&Options", "", 6006, "Set program options", Menu::Tools, Submenu::None, SeparatorAfter},
    {"actConfigureUserTools", "Configure &User Tools", "", 6007, "Edit the list of user tools", Menu::Tools, Submenu::None, SeparatorAfter},
    {"actNextWindow", "&Next Window", "F6", 7001, "Next window", Menu::Window, Submenu::None, 0},
    {"actPreviousWindow", "&Previous Window", "Ctrl+F6", 7001, "Previous window", Menu::Window, Submenu::None, 0},
    {"actWindowList", "Window &List", "", 7002, "Select from a list of all open files", Menu::Window, Submenu::None, SeparatorAfter},
    {"actSplitHorizontal", "Split &Horizontal", "", 7003, "Split the current file horizontally", Menu::Window, Submenu::None, 0},
    {"actSplitVertical", "Split &Vertical", "", 7003, "Split the current file vertically", Menu::Window, Submenu::None, 0},
    {"actUnsplit", "&Unsplit", "", 7003, "Unsplit the current file", Menu::Window, Submenu::None, 0},
    {"actHelp", "&Contents", "F1", 0, "Help", Menu::Help, Submenu::None, SeparatorAfter},
    {"actAbout", "&About", "", 0, "About Vellumo", Menu::Help, Submenu::None, 0},
    {"actToggleInsertMode", "Insert Mode", "Ins", 0, "Toggle between insert and overwrite mode", Menu::None, Submenu::None, 0},
};

const MenuRow Menus[] = {
    {Menu::File, "mnuFile", "&File", "File related commands"},
    {Menu::Edit, "mnuEdit", "&Edit", ""},
    {Menu::Search, "mnuSearch", "&Search", ""},
    {Menu::View, "mnuView", "&View", ""},
    {Menu::Text, "mnuText", "&Text", ""},
    {Menu::Tools, "mnuTools", "T&ools", ""},
    {Menu::Window, "mnuWindow", "&Window", ""},
    {Menu::Help, "mnuHelp", "&Help", "Help topics"},
};

const SubmenuRow Submenus[] = {
    {Submenu::ChangeCase, "mnuChangeCase", "C&hange Case", 2014},
    {Submenu::ToggleBookmark, "mnuToggleBookmark", "Toggle &Bookmark", 3008},
    {Submenu::GoToBookmark, "mnuGoToBookmark", "Go To Boo&kmark", 3008},
    {Submenu::Folding, "mnuFolding", "Fol&ding", 4002},
};

const char *const Toolbar[] = {
    "actFileNew", "actFileOpen", "actFileClose", "actFileSave", "actFilePrint", "actFilePrintPreview", "|",
    "actCut", "actCopy", "actPaste", "actIndent", "actUnindent", "|",
    "actFind", "actFindNext", "actReplace", "actGotoLine", "|",
    "actSpellCheck", "actThesaurus", "|",
    "actNextWindow", "actPreviousWindow", "actWindowList", "actSplitHorizontal", "actSplitVertical", "actUnsplit", "|",
    "actHelp",
};

const char *const TabMenu[] = {
    "actFileClose", "|",
    "actFileSave", "actFileSaveAs", "actFileSaveSelectionAs", "actFileSaveCopyAs", "|",
    "actFilePrint", "actFilePrintPreview", "|",
    "actFileInsert", "actFileReload", "actFileDelete", "|",
    "actFileViewInBrowser", "actFileEmail", "actFileExportToPDF", "|",
    "actSplitHorizontal", "actSplitVertical", "actUnsplit",
};

const char *const TextMenu[] = {
    "actUndo", "!Redo", "actCut", "actCopy", "actPaste", "actCutAppend", "actCopyAppend", "|",
    "actSelectWord", "actSelectLine", "actSelectAll", "|",
    "actDeleteWord", "actDeleteLine", "actDeleteToEndOfLine", "actDeleteToStartOfLine", "|",
    "actIndent", "actUnindent", "|",
    ">ChangeCase", "|",
    "actInsertDateTime", "|",
    "actFind", "actFindNext", "actReplace", "|",
    "actGotoLine", "actGoToColumn", "|",
    "actSpellCheck", "|",
    "actColumnBlockMode",
};
const char *const DocumentCommands[] = {
    "actFileClose", "actFileCloseAll", "actFileSave", "actFileSaveAs", "actFileSaveCopyAs",
    "actFileSaveAll", "actFilePrint", "actFilePrintPreview", "actFilePrintAllFiles",
    "actFileInsert", "actFileReload", "actFileDelete", "actFileProperties",
    "actFileReopenWithEncoding", "actFileSaveWithEncoding",
    "actFileViewInBrowser", "actFileEmail", "actFileExportToPDF", "actFileExportToRTF",
    "actFind", "actFindNext", "actReplace", "actGotoLine", "actGoToColumn", "actGoToSymbol",
    "actClearBookmarks", "actNextChange", "actPreviousChange", "actRevertChange", "actBlameLine",
    "actCompareWithCommit", "actGoToDefinition", "actGoToDeclaration", "actNextDiagnostic",
    "actPreviousDiagnostic", "actDiagnosticsList",
    "actMatchBrace", "actSpellCheck", "actThesaurus", "actSort", "actDocumentStatistics",
    "actWordList", "actExtractEmail", "actExtractURL", "actInsertFileNames", "actNextWindow",
    "actPreviousWindow", "actSplitVertical", "actSplitHorizontal", "actUnsplit", "actWindowList",
    "mnuToggleBookmark", "mnuGoToBookmark", "actFoldAll", "actUnfoldAll", "actToggleFold",
    "mnuFolding",
};

const char *const EditingCommands[] = {
    "actAlignCenter", "actAlignLeft", "actAlignRight", "actConvertMultipleSpaces",
    "actInsertDateTime", "actFileDelete", "actDeleteLine", "actDeleteToStartOfLine",
    "actDeleteToEndOfLine", "actDeleteWord", "actIndent", "actFileInsert",
    "actInsertTextInEachLine", "actInvertCase", "actInvertLines", "actDeleteBlankLines",
    "actDeleteTextFromEachLine", "actRemoveLeadingSpaces", "actTrimTrailingBlanks",
    "actInsertFileNames", "actCompleteWord", "actRevertChange",
    "actRemoveHTMLTags", "actAutoNumberLines", "actPaste", "actRedo", "actReformatParagraph",
    "actUnformatParagraph", "actFileReload", "actReplace", "actFileSave", "actSort", "actUndo",
    "actUnindent", "mnuChangeCase",
};

const char *const TextOnlyCommands[] = {
    "actToggleWordWrap", "actListDistinctLines", "actListDuplicateLines",
};
// clang-format on

constexpr bool sameText(const char *a, const char *b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

constexpr bool idsMatchTable()
{
    if (std::size(Commands) != size_t(CommandCount))
        return false;
    for (int i = 0; i < CommandCount; ++i)
        if (!sameText(Commands[i].name, commandName(Cmd(i))))
            return false;
    return true;
}
static_assert(idsMatchTable(), "commandids.h must list the command table's names in its order");

} // namespace

const CommandRow &commandRow(Cmd id)
{
    return Commands[int(id)];
}

std::span<const CommandRow> commandTable()
{
    return Commands;
}
std::span<const MenuRow> menuTable()
{
    return Menus;
}
std::span<const SubmenuRow> submenuTable()
{
    return Submenus;
}
std::span<const char *const> toolbarLayout()
{
    return Toolbar;
}
std::span<const char *const> tabMenuLayout()
{
    return TabMenu;
}
std::span<const char *const> textMenuLayout()
{
    return TextMenu;
}
std::span<const char *const> documentCommands()
{
    return DocumentCommands;
}
std::span<const char *const> editingCommands()
{
    return EditingCommands;
}
std::span<const char *const> textOnlyCommands()
{
    return TextOnlyCommands;
}

const CommandRow *findCommand(const QString &name)
{
    auto it = std::find_if(std::begin(Commands), std::end(Commands),
                           [&](const CommandRow &r) { return name == QLatin1String(r.name); });
    return it == std::end(Commands) ? nullptr : &*it;
}
