/*
 * Holds the fixed data that describes the commands, menus, toolbar and context menus, and hands it
 * out as read-only spans. A command's row is reached by its Cmd, whose value is the row's index,
 * or by its object name through a search. The layouts and command lists refer to commands by name
 * as plain text, so the name is what links them to the table. A compile-time check ties the rows
 * to the ids in commandids.h. Texts inside QT_TRANSLATE_NOOP are only marked for translation, in
 * the context "Commands", and are stored untranslated.
 */
#include "commandtable.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>

namespace {

// clang-format off
constexpr CommandRow Commands[] = {
    {"actFileNew", QT_TRANSLATE_NOOP("Commands", "&New"), "Ctrl+N", 1001, QT_TRANSLATE_NOOP("Commands", "Create a new file"), Menu::File, Submenu::None, 0},
    {"actFileOpen", QT_TRANSLATE_NOOP("Commands", "&Open"), "Ctrl+O", 1002, QT_TRANSLATE_NOOP("Commands", "Open an existing file"), Menu::File, Submenu::None, 0},
    {"actQuickOpen", QT_TRANSLATE_NOOP("Commands", "&Quick Open"), "Ctrl+Shift+O", 1032, QT_TRANSLATE_NOOP("Commands", "Open a file of the project, an open or a recent file by typing part of its name"), Menu::File, Submenu::None, 0},
    {"actFileClose", QT_TRANSLATE_NOOP("Commands", "&Close"), "Ctrl+F4", 1003, QT_TRANSLATE_NOOP("Commands", "Close the current file"), Menu::File, Submenu::None, 0},
    {"actFileCloseAll", QT_TRANSLATE_NOOP("Commands", "C&lose All"), "", 1004, QT_TRANSLATE_NOOP("Commands", "Close all files"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFileSave", QT_TRANSLATE_NOOP("Commands", "&Save"), "Ctrl+S", 1005, QT_TRANSLATE_NOOP("Commands", "Save the current file"), Menu::File, Submenu::None, 0},
    {"actFileSaveAs", QT_TRANSLATE_NOOP("Commands", "Save &As"), "F12", 1006, QT_TRANSLATE_NOOP("Commands", "Save the current file with a new name"), Menu::File, Submenu::None, 0},
    {"actFileSaveAll", QT_TRANSLATE_NOOP("Commands", "Sav&e All"), "", 1007, QT_TRANSLATE_NOOP("Commands", "Save all files"), Menu::File, Submenu::None, 0},
    {"actFileSaveSelectionAs", QT_TRANSLATE_NOOP("Commands", "Save Selec&tion As"), "", 1008, QT_TRANSLATE_NOOP("Commands", "Save the selected text as a file"), Menu::File, Submenu::None, 0},
    {"actFileSaveCopyAs", QT_TRANSLATE_NOOP("Commands", "Save Cop&y As"), "", 1009, QT_TRANSLATE_NOOP("Commands", "Save a copy of the current file with a new name"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFileFavorites", QT_TRANSLATE_NOOP("Commands", "Favori&tes"), "", 1010, QT_TRANSLATE_NOOP("Commands", "Edit or select from favorite files/folders"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFileNewProject", QT_TRANSLATE_NOOP("Commands", "New Pro&ject"), "", 1023, QT_TRANSLATE_NOOP("Commands", "Create a new project"), Menu::File, Submenu::None, 0},
    {"actFileOpenProject", QT_TRANSLATE_NOOP("Commands", "Open Projec&t"), "", 1023, QT_TRANSLATE_NOOP("Commands", "Open files in an existing project"), Menu::File, Submenu::None, 0},
    {"actFileEditProject", QT_TRANSLATE_NOOP("Commands", "Ed&it Project"), "", 1023, QT_TRANSLATE_NOOP("Commands", "Edit the file list of an existing project"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFilePrint", QT_TRANSLATE_NOOP("Commands", "&Print"), "Ctrl+P", 1011, QT_TRANSLATE_NOOP("Commands", "Print the current file"), Menu::File, Submenu::None, 0},
    {"actFilePrintPreview", QT_TRANSLATE_NOOP("Commands", "Print Pre&view"), "", 1012, QT_TRANSLATE_NOOP("Commands", "Print preview"), Menu::File, Submenu::None, 0},
    {"actFilePrintAllFiles", QT_TRANSLATE_NOOP("Commands", "Print All &Files"), "", 1013, QT_TRANSLATE_NOOP("Commands", "Print all open files"), Menu::File, Submenu::None, 0},
    {"actFilePageSetup", QT_TRANSLATE_NOOP("Commands", "Pa&ge Setup"), "", 1014, QT_TRANSLATE_NOOP("Commands", "Select printing options"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFileProperties", QT_TRANSLATE_NOOP("Commands", "Proper&ties"), "", 0, QT_TRANSLATE_NOOP("Commands", "Display file properties dialog"), Menu::File, Submenu::None, 0},
    {"actFileCompare", QT_TRANSLATE_NOOP("Commands", "Co&mpare Files"), "", 1022, QT_TRANSLATE_NOOP("Commands", "Compare two files"), Menu::File, Submenu::None, 0},
    {"actCompareWithCommit", QT_TRANSLATE_NOOP("Commands", "Compare Wit&h Last Commit"), "", 1033, QT_TRANSLATE_NOOP("Commands", "Compare the current file with its text in the last commit"), Menu::File, Submenu::None, 0},
    {"actFileInsert", QT_TRANSLATE_NOOP("Commands", "&Insert File at Cursor"), "", 1015, QT_TRANSLATE_NOOP("Commands", "Insert a file at the cursor"), Menu::File, Submenu::None, 0},
    {"actFileReload", QT_TRANSLATE_NOOP("Commands", "&Reload Current File"), "", 1016, QT_TRANSLATE_NOOP("Commands", "Reload the current file from disk"), Menu::File, Submenu::None, 0},
    {"actFileReopenWithEncoding", QT_TRANSLATE_NOOP("Commands", "Reopen &With Encoding"), "", 1030, QT_TRANSLATE_NOOP("Commands", "Read the current file again in another encoding"), Menu::File, Submenu::None, 0},
    {"actFileSaveWithEncoding", QT_TRANSLATE_NOOP("Commands", "Save With E&ncoding"), "", 1031, QT_TRANSLATE_NOOP("Commands", "Choose the encoding the next save of the current file writes"), Menu::File, Submenu::None, 0},
    {"actFileDelete", QT_TRANSLATE_NOOP("Commands", "&Delete Current File"), "", 1017, QT_TRANSLATE_NOOP("Commands", "Delete the current file"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFileViewInBrowser", QT_TRANSLATE_NOOP("Commands", "View In &Browser"), "", 1018, QT_TRANSLATE_NOOP("Commands", "View the current file in a web browser"), Menu::File, Submenu::None, 0},
    {"actFileEmail", QT_TRANSLATE_NOOP("Commands", "E-&mail"), "", 1019, QT_TRANSLATE_NOOP("Commands", "Email the current file"), Menu::File, Submenu::None, 0},
    {"actFileExportToPDF", QT_TRANSLATE_NOOP("Commands", "&Export To PDF"), "", 1020, QT_TRANSLATE_NOOP("Commands", "Export the current file to PDF format"), Menu::File, Submenu::None, 0},
    {"actFileExportToRTF", QT_TRANSLATE_NOOP("Commands", "Export to &RTF"), "", 0, QT_TRANSLATE_NOOP("Commands", "Export the current file to rich text format"), Menu::File, Submenu::None, SeparatorAfter},
    {"actFileExit", QT_TRANSLATE_NOOP("Commands", "E&xit"), "", 1021, QT_TRANSLATE_NOOP("Commands", "Exit the program"), Menu::File, Submenu::None, 0},
    {"actUndo", QT_TRANSLATE_NOOP("Commands", "&Undo"), "Ctrl+Z", 2001, QT_TRANSLATE_NOOP("Commands", "Undo the last change"), Menu::Edit, Submenu::None, 0},
    {"actRedo", QT_TRANSLATE_NOOP("Commands", "&Redo"), "Ctrl+Shift+Z", 2002, QT_TRANSLATE_NOOP("Commands", "Redo the last undo"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actCut", QT_TRANSLATE_NOOP("Commands", "&Cut"), "Ctrl+X", 2003, QT_TRANSLATE_NOOP("Commands", "Cut selected text to the clipboard"), Menu::Edit, Submenu::None, 0},
    {"actCopy", QT_TRANSLATE_NOOP("Commands", "Cop&y"), "Ctrl+C", 2004, QT_TRANSLATE_NOOP("Commands", "Copy selected text to the clipboard"), Menu::Edit, Submenu::None, 0},
    {"actPaste", QT_TRANSLATE_NOOP("Commands", "&Paste"), "Ctrl+V", 2005, QT_TRANSLATE_NOOP("Commands", "Paste text from the clipboard"), Menu::Edit, Submenu::None, 0},
    {"actCutAppend", QT_TRANSLATE_NOOP("Commands", "Cut and Append"), "Ctrl+Shift+X", 2006, QT_TRANSLATE_NOOP("Commands", "Cut the selected text and append it to the clipboard"), Menu::Edit, Submenu::None, 0},
    {"actCopyAppend", QT_TRANSLATE_NOOP("Commands", "Copy and Append"), "Ctrl+Shift+C", 2007, QT_TRANSLATE_NOOP("Commands", "Copy the selected text and append it to the clipboard"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actSelectWord", QT_TRANSLATE_NOOP("Commands", "Select Word"), "", 2008, QT_TRANSLATE_NOOP("Commands", "Select the current word"), Menu::Edit, Submenu::None, 0},
    {"actSelectLine", QT_TRANSLATE_NOOP("Commands", "Select Line"), "", 2009, QT_TRANSLATE_NOOP("Commands", "Select the current line"), Menu::Edit, Submenu::None, 0},
    {"actSelectAll", QT_TRANSLATE_NOOP("Commands", "Select &All"), "Ctrl+A", 2010, QT_TRANSLATE_NOOP("Commands", "Select the entire current file"), Menu::Edit, Submenu::None, 0},
    {"actAddNextOccurrence", QT_TRANSLATE_NOOP("Commands", "Add Next Occurrence"), "Ctrl+D", 2017, QT_TRANSLATE_NOOP("Commands", "Select the next occurrence of the word or selection as well"), Menu::Edit, Submenu::None, 0},
    {"actSelectAllOccurrences", QT_TRANSLATE_NOOP("Commands", "Select All Occurrences"), "Ctrl+Shift+L", 2018, QT_TRANSLATE_NOOP("Commands", "Select every occurrence of the word or selection"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actCompleteWord", QT_TRANSLATE_NOOP("Commands", "Complete Wo&rd"), "Ctrl+Space", 2019, QT_TRANSLATE_NOOP("Commands", "List the words that complete the word before the cursor"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actDeleteWord", QT_TRANSLATE_NOOP("Commands", "Delete &Word"), "Ctrl+Backspace", 2011, QT_TRANSLATE_NOOP("Commands", "Delete the current word"), Menu::Edit, Submenu::None, 0},
    {"actDeleteLine", QT_TRANSLATE_NOOP("Commands", "Delete &Line"), "Ctrl+Y", 2011, QT_TRANSLATE_NOOP("Commands", "Delete the current line"), Menu::Edit, Submenu::None, 0},
    {"actDeleteToEndOfLine", QT_TRANSLATE_NOOP("Commands", "Delete To End of Line"), "Ctrl+L", 2011, QT_TRANSLATE_NOOP("Commands", "Delete from cursor to end of line"), Menu::Edit, Submenu::None, 0},
    {"actDeleteToStartOfLine", QT_TRANSLATE_NOOP("Commands", "Delete To Start of Line"), "Ctrl+K", 2011, QT_TRANSLATE_NOOP("Commands", "Delete from cursor to beginning of line"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actIndent", QT_TRANSLATE_NOOP("Commands", "&Indent"), "Ctrl+I", 2012, QT_TRANSLATE_NOOP("Commands", "Indent the selected text"), Menu::Edit, Submenu::None, 0},
    {"actUnindent", QT_TRANSLATE_NOOP("Commands", "&Unindent"), "Ctrl+U", 2013, QT_TRANSLATE_NOOP("Commands", "Unindent the selected text"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actUpperCase", QT_TRANSLATE_NOOP("Commands", "&Upper Case"), "", 2014, QT_TRANSLATE_NOOP("Commands", "Convert selected text to upper case"), Menu::Edit, Submenu::ChangeCase, 0},
    {"actLowerCase", QT_TRANSLATE_NOOP("Commands", "&Lower Case"), "", 2014, QT_TRANSLATE_NOOP("Commands", "Convert selected text to lower case"), Menu::Edit, Submenu::ChangeCase, 0},
    {"actInvertCase", QT_TRANSLATE_NOOP("Commands", "&Invert Case"), "", 2014, QT_TRANSLATE_NOOP("Commands", "Invert case of the selected text"), Menu::Edit, Submenu::ChangeCase, 0},
    {"actProperCase", QT_TRANSLATE_NOOP("Commands", "&Proper Case"), "", 2014, QT_TRANSLATE_NOOP("Commands", "Capitalize the first word of every sentence in the selected text"), Menu::Edit, Submenu::ChangeCase, 0},
    {"actCapitalizeWords", QT_TRANSLATE_NOOP("Commands", "&Capitalize Every Word"), "", 2014, QT_TRANSLATE_NOOP("Commands", "Capitalize the selected text"), Menu::Edit, Submenu::ChangeCase, 0},
    {"actInsertDateTime", QT_TRANSLATE_NOOP("Commands", "Insert &Date/Time"), "", 2015, QT_TRANSLATE_NOOP("Commands", "Insert the date and time"), Menu::Edit, Submenu::None, SeparatorAfter},
    {"actColumnBlockMode", QT_TRANSLATE_NOOP("Commands", "Column &Block Mode"), "Ctrl+B", 2016, QT_TRANSLATE_NOOP("Commands", "Toggle column block mode"), Menu::Edit, Submenu::None, Checkable},
    {"actFind", QT_TRANSLATE_NOOP("Commands", "&Find"), "Ctrl+F", 3001, QT_TRANSLATE_NOOP("Commands", "Find a text string"), Menu::Search, Submenu::None, 0},
    {"actFindNext", QT_TRANSLATE_NOOP("Commands", "Find &Next"), "F3", 3002, QT_TRANSLATE_NOOP("Commands", "Find the next occurrence of the string"), Menu::Search, Submenu::None, 0},
    {"actReplace", QT_TRANSLATE_NOOP("Commands", "&Replace"), "Ctrl+R", 3003, QT_TRANSLATE_NOOP("Commands", "Replace text string with another string"), Menu::Search, Submenu::None, SeparatorAfter},
    {"actFindInFiles", QT_TRANSLATE_NOOP("Commands", "Fin&d In Files"), "Ctrl+Shift+F", 3004, QT_TRANSLATE_NOOP("Commands", "Find text in disk files"), Menu::Search, Submenu::None, 0},
    {"actReplaceInFiles", QT_TRANSLATE_NOOP("Commands", "Replace &In Files"), "Ctrl+Shift+R", 3005, QT_TRANSLATE_NOOP("Commands", "Replace text in disk files"), Menu::Search, Submenu::None, SeparatorAfter},
    {"actGotoLine", QT_TRANSLATE_NOOP("Commands", "&Go To Line"), "Ctrl+G", 3006, QT_TRANSLATE_NOOP("Commands", "Go to a line number"), Menu::Search, Submenu::None, 0},
    {"actGoToColumn", QT_TRANSLATE_NOOP("Commands", "Go &To Column"), "Ctrl+Shift+G", 3006, QT_TRANSLATE_NOOP("Commands", "Go to a column number"), Menu::Search, Submenu::None, 0},
    {"actGoToSymbol", QT_TRANSLATE_NOOP("Commands", "Go To S&ymbol"), "Ctrl+Shift+T", 3009, QT_TRANSLATE_NOOP("Commands", "Go to a function of the document by typing part of its name"), Menu::Search, Submenu::None, 0},
    {"actNextChange", QT_TRANSLATE_NOOP("Commands", "Ne&xt Change"), "Ctrl+Alt+N", 3010, QT_TRANSLATE_NOOP("Commands", "Go to the next block of lines changed since the last commit"), Menu::Search, Submenu::None, 0},
    {"actPreviousChange", QT_TRANSLATE_NOOP("Commands", "Pre&vious Change"), "Ctrl+Alt+P", 3010, QT_TRANSLATE_NOOP("Commands", "Go to the previous block of lines changed since the last commit"), Menu::Search, Submenu::None, 0},
    {"actRevertChange", QT_TRANSLATE_NOOP("Commands", "Revert Ch&ange"), "Ctrl+Alt+Z", 3010, QT_TRANSLATE_NOOP("Commands", "Give the changed block at the cursor back its text of the last commit"), Menu::Search, Submenu::None, 0},
    {"actBlameLine", QT_TRANSLATE_NOOP("Commands", "B&lame Line"), "Ctrl+Alt+B", 3010, QT_TRANSLATE_NOOP("Commands", "Show who last changed the line at the cursor, when and in which commit"), Menu::Search, Submenu::None, 0},
    {"actMatchBrace", QT_TRANSLATE_NOOP("Commands", "&Match Brace"), "Ctrl+[", 3007, QT_TRANSLATE_NOOP("Commands", "Find the matching parenthesis or bracket"), Menu::Search, Submenu::None, SeparatorAfter},
    {"actGoToDefinition", QT_TRANSLATE_NOOP("Commands", "Go To D&efinition"), "Ctrl+F12", 3011, QT_TRANSLATE_NOOP("Commands", "Go to where the name at the cursor is defined, as the language server finds it"), Menu::Search, Submenu::None, 0},
    {"actGoToDeclaration", QT_TRANSLATE_NOOP("Commands", "Go To Dec&laration"), "Ctrl+Shift+F12", 3015, QT_TRANSLATE_NOOP("Commands", "Go to where the name at the cursor is declared, as the language server finds it"), Menu::Search, Submenu::None, 0},
    {"actGoBack", QT_TRANSLATE_NOOP("Commands", "Go B&ack"), "Alt+Left", 3012, QT_TRANSLATE_NOOP("Commands", "Go back to where the cursor was before the last go to definition"), Menu::Search, Submenu::None, 0},
    {"actNextDiagnostic", QT_TRANSLATE_NOOP("Commands", "Ne&xt Diagnostic"), "F8", 3013, QT_TRANSLATE_NOOP("Commands", "Go to the next error or warning the language server reports"), Menu::Search, Submenu::None, 0},
    {"actPreviousDiagnostic", QT_TRANSLATE_NOOP("Commands", "Pre&vious Diagnostic"), "Shift+F8", 3013, QT_TRANSLATE_NOOP("Commands", "Go to the previous error or warning the language server reports"), Menu::Search, Submenu::None, 0},
    {"actDiagnosticsList", QT_TRANSLATE_NOOP("Commands", "Diagnostics Li&st"), "", 3014, QT_TRANSLATE_NOOP("Commands", "List the errors and warnings of the current file in the output window"), Menu::Search, Submenu::None, SeparatorAfter},
    {"actToggleBookmark1", QT_TRANSLATE_NOOP("Commands", "Bookmark &1"), "Alt+1", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark2", QT_TRANSLATE_NOOP("Commands", "Bookmark &2"), "Alt+2", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark3", QT_TRANSLATE_NOOP("Commands", "Bookmark &3"), "Alt+3", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark4", QT_TRANSLATE_NOOP("Commands", "Bookmark &4"), "Alt+4", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark5", QT_TRANSLATE_NOOP("Commands", "Bookmark &5"), "Alt+5", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark6", QT_TRANSLATE_NOOP("Commands", "Bookmark &6"), "Alt+6", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark7", QT_TRANSLATE_NOOP("Commands", "Bookmark &7"), "Alt+7", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark8", QT_TRANSLATE_NOOP("Commands", "Bookmark &8"), "Alt+8", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actToggleBookmark9", QT_TRANSLATE_NOOP("Commands", "Bookmark &9"), "Alt+9", 3008, "", Menu::Search, Submenu::ToggleBookmark, 0},
    {"actGoToBookmark1", QT_TRANSLATE_NOOP("Commands", "Bookmark &1"), "Ctrl+1", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark2", QT_TRANSLATE_NOOP("Commands", "Bookmark &2"), "Ctrl+2", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark3", QT_TRANSLATE_NOOP("Commands", "Bookmark &3"), "Ctrl+3", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark4", QT_TRANSLATE_NOOP("Commands", "Bookmark &4"), "Ctrl+4", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark5", QT_TRANSLATE_NOOP("Commands", "Bookmark &5"), "Ctrl+5", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark6", QT_TRANSLATE_NOOP("Commands", "Bookmark &6"), "Ctrl+6", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark7", QT_TRANSLATE_NOOP("Commands", "Bookmark &7"), "Ctrl+7", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark8", QT_TRANSLATE_NOOP("Commands", "Bookmark &8"), "Ctrl+8", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actGoToBookmark9", QT_TRANSLATE_NOOP("Commands", "Bookmark &9"), "Ctrl+9", 3008, "", Menu::Search, Submenu::GoToBookmark, 0},
    {"actClearBookmarks", QT_TRANSLATE_NOOP("Commands", "&Clear Bookmarks"), "", 3008, QT_TRANSLATE_NOOP("Commands", "Clear all bokmarks"), Menu::Search, Submenu::None, 0},
    {"actViewToolbar", QT_TRANSLATE_NOOP("Commands", "&Toolbar"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of the toolbar"), Menu::View, Submenu::None, Checkable},
    {"actViewClipLists", QT_TRANSLATE_NOOP("Commands", "&Clip Lists"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of clip lists"), Menu::View, Submenu::None, Checkable},
    {"actViewFunctionList", QT_TRANSLATE_NOOP("Commands", "&Function List"), "", 0, QT_TRANSLATE_NOOP("Commands", "View functions in the current file"), Menu::View, Submenu::None, 0},
    {"actViewOutputWindow", QT_TRANSLATE_NOOP("Commands", "&Output Window"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of the output window"), Menu::View, Submenu::None, SeparatorAfter | Checkable},
    {"actViewRuler", QT_TRANSLATE_NOOP("Commands", "&Ruler"), "", 0, QT_TRANSLATE_NOOP("Commands", "Toggle display of the ruler"), Menu::View, Submenu::None, Checkable},
    {"actViewLineNumbers", QT_TRANSLATE_NOOP("Commands", "&Line Numbers"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of line numbers"), Menu::View, Submenu::None, Checkable},
    {"actViewBookmarkNumbers", QT_TRANSLATE_NOOP("Commands", "Boo&kmark Numbers"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of bookmark number icons in the margin"), Menu::View, Submenu::None, Checkable},
    {"actViewSpaces", QT_TRANSLATE_NOOP("Commands", "&Spaces && Line Ends"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of spaces and line ends"), Menu::View, Submenu::None, Checkable},
    {"actViewRightMargin", QT_TRANSLATE_NOOP("Commands", "&Right Margin"), "", 4001, QT_TRANSLATE_NOOP("Commands", "Toggle display of the right margin line"), Menu::View, Submenu::None, Checkable},
    {"actViewFolding", QT_TRANSLATE_NOOP("Commands", "Code &Folding"), "", 4002, QT_TRANSLATE_NOOP("Commands", "Toggle display of the fold margin"), Menu::View, Submenu::None, Checkable},
    {"actFoldAll", QT_TRANSLATE_NOOP("Commands", "&Fold All"), "Ctrl+Alt+-", 4002, QT_TRANSLATE_NOOP("Commands", "Fold every foldable block"), Menu::View, Submenu::Folding, 0},
    {"actUnfoldAll", QT_TRANSLATE_NOOP("Commands", "&Unfold All"), "Ctrl+Alt+=", 4002, QT_TRANSLATE_NOOP("Commands", "Unfold every folded block"), Menu::View, Submenu::Folding, 0},
    {"actToggleFold", QT_TRANSLATE_NOOP("Commands", "&Toggle Fold"), "Ctrl+Alt+F", 4002, QT_TRANSLATE_NOOP("Commands", "Fold or unfold the block at the cursor"), Menu::View, Submenu::Folding, 0},
    {"actViewDarkColours", QT_TRANSLATE_NOOP("Commands", "&Dark Colours"), "", 4003, QT_TRANSLATE_NOOP("Commands", "Toggle the dark colours of the editor and the window"), Menu::View, Submenu::None, SeparatorAfter | Checkable},
    {"actCommandPalette", QT_TRANSLATE_NOOP("Commands", "Command &Palette"), "Ctrl+Shift+P", 4004, QT_TRANSLATE_NOOP("Commands", "Find and run a command by typing part of its name"), Menu::View, Submenu::None, 0},
    {"actToggleWordWrap", QT_TRANSLATE_NOOP("Commands", "&Word Wrap"), "Ctrl+W", 5001, QT_TRANSLATE_NOOP("Commands", "Toggle word wrap"), Menu::Text, Submenu::None, SeparatorAfter | Checkable},
    {"actReformatAndWordWrapSettings", QT_TRANSLATE_NOOP("Commands", "Reformat and Word Wrap &Settings"), "", 5002, QT_TRANSLATE_NOOP("Commands", "Change settings for reformatting and justification"), Menu::Text, Submenu::None, 0},
    {"actReformatParagraph", QT_TRANSLATE_NOOP("Commands", "Re&format Paragraph"), "Ctrl+T", 5003, QT_TRANSLATE_NOOP("Commands", "Reformat paragraph or selected text according to current settings"), Menu::Text, Submenu::None, 0},
    {"actUnformatParagraph", QT_TRANSLATE_NOOP("Commands", "&Unformat Paragraph"), "", 5004, QT_TRANSLATE_NOOP("Commands", "Convert paragraph or selected text to one long line"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actAlignLeft", QT_TRANSLATE_NOOP("Commands", "Align &Left"), "", 5005, QT_TRANSLATE_NOOP("Commands", "Left justify the selected text"), Menu::Text, Submenu::None, 0},
    {"actAlignCenter", QT_TRANSLATE_NOOP("Commands", "Align &Center"), "", 5005, QT_TRANSLATE_NOOP("Commands", "Center the selected text"), Menu::Text, Submenu::None, 0},
    {"actAlignRight", QT_TRANSLATE_NOOP("Commands", "Align &Right"), "", 5005, QT_TRANSLATE_NOOP("Commands", "Right justify the selected text"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actSort", QT_TRANSLATE_NOOP("Commands", "&Sort"), "", 5006, QT_TRANSLATE_NOOP("Commands", "Sort the current file"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actRemoveLeadingSpaces", QT_TRANSLATE_NOOP("Commands", "Remove &Leading Spaces"), "", 5007, QT_TRANSLATE_NOOP("Commands", "Remove spaces from the beginning of each line"), Menu::Text, Submenu::None, 0},
    {"actTrimTrailingBlanks", QT_TRANSLATE_NOOP("Commands", "Trim Trailin&g Blanks"), "", 5024, QT_TRANSLATE_NOOP("Commands", "Remove the spaces and tabs at the end of each line"), Menu::Text, Submenu::None, 0},
    {"actConvertMultipleSpaces", QT_TRANSLATE_NOOP("Commands", "Convert &Multiple Spaces to Single Space"), "", 5008, QT_TRANSLATE_NOOP("Commands", "Convert multiple spaces to a single space"), Menu::Text, Submenu::None, 0},
    {"actInsertTextInEachLine", QT_TRANSLATE_NOOP("Commands", "&Insert Text In Each Line"), "", 5009, QT_TRANSLATE_NOOP("Commands", "Insert text in each selected line"), Menu::Text, Submenu::None, 0},
    {"actDeleteTextFromEachLine", QT_TRANSLATE_NOOP("Commands", "Delete Te&xt From Each Line"), "", 5010, QT_TRANSLATE_NOOP("Commands", "Delete text from each selected line"), Menu::Text, Submenu::None, 0},
    {"actAutoNumberLines", QT_TRANSLATE_NOOP("Commands", "Automatically &Number Lines"), "", 5011, QT_TRANSLATE_NOOP("Commands", "Automatically insert line numbers in text"), Menu::Text, Submenu::None, 0},
    {"actInvertLines", QT_TRANSLATE_NOOP("Commands", "In&vert Lines"), "", 5012, QT_TRANSLATE_NOOP("Commands", "Reverse the order of the selected lines"), Menu::Text, Submenu::None, 0},
    {"actDeleteBlankLines", QT_TRANSLATE_NOOP("Commands", "Delete &Blank Lines"), "", 5013, QT_TRANSLATE_NOOP("Commands", "Delete blank lines"), Menu::Text, Submenu::None, 0},
    {"actInsertFileNames", QT_TRANSLATE_NOOP("Commands", "Insert File Names"), "", 5023, QT_TRANSLATE_NOOP("Commands", "Insert selected file names"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actFixedToDelimited", QT_TRANSLATE_NOOP("Commands", "Convert &Fixed Width To Delimited"), "", 0, QT_TRANSLATE_NOOP("Commands", "Convert fixed width data to delimited"), Menu::Text, Submenu::None, 0},
    {"actDelimitedToFixed", QT_TRANSLATE_NOOP("Commands", "C&onvert Delimited To Fixed Width"), "", 0, QT_TRANSLATE_NOOP("Commands", "Convert delimited data to fixed width"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actListDistinctLines", QT_TRANSLATE_NOOP("Commands", "List &Distinct Lines"), "", 5014, QT_TRANSLATE_NOOP("Commands", "List distinct lines in the current file"), Menu::Text, Submenu::None, 0},
    {"actListDuplicateLines", QT_TRANSLATE_NOOP("Commands", "List Du&plicate Lines"), "", 5015, QT_TRANSLATE_NOOP("Commands", "List duplicate lines in the current file"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actHTMLTidy", QT_TRANSLATE_NOOP("Commands", "HTML Tid&y"), "", 0, QT_TRANSLATE_NOOP("Commands", "Clean up and format HTML"), Menu::Text, Submenu::None, 0},
    {"actConvertToHTML", QT_TRANSLATE_NOOP("Commands", "Convert To &HTML"), "", 5016, QT_TRANSLATE_NOOP("Commands", "Convert the current file to HTML"), Menu::Text, Submenu::None, 0},
    {"actRemoveHTMLTags", QT_TRANSLATE_NOOP("Commands", "Remove HTML &Tags"), "", 5017, QT_TRANSLATE_NOOP("Commands", "Remove HTML tags from the current file"), Menu::Text, Submenu::None, SeparatorAfter},
    {"actExtractEmail", QT_TRANSLATE_NOOP("Commands", "Extract &E-mail Addresses"), "", 5018, QT_TRANSLATE_NOOP("Commands", "List all email addresses in the current file"), Menu::Text, Submenu::None, 0},
    {"actExtractURL", QT_TRANSLATE_NOOP("Commands", "Extract &URLs"), "", 5019, QT_TRANSLATE_NOOP("Commands", "List all URLs in the current file"), Menu::Text, Submenu::None, 0},
    {"actSpellCheck", QT_TRANSLATE_NOOP("Commands", "&Spell Check"), "", 0, QT_TRANSLATE_NOOP("Commands", "Spell check"), Menu::Tools, Submenu::None, 0},
    {"actThesaurus", QT_TRANSLATE_NOOP("Commands", "&Thesaurus"), "", 0, QT_TRANSLATE_NOOP("Commands", "Thesaurus"), Menu::Tools, Submenu::None, SeparatorAfter},
    {"actDocumentStatistics", QT_TRANSLATE_NOOP("Commands", "&Document Statistics"), "", 6001, QT_TRANSLATE_NOOP("Commands", "Display word, line, character counts"), Menu::Tools, Submenu::None, 0},
    {"actWordList", QT_TRANSLATE_NOOP("Commands", "&Word List"), "", 6002, QT_TRANSLATE_NOOP("Commands", "List all words and count their occurences in the current file"), Menu::Tools, Submenu::None, SeparatorAfter},
    {"actASCIITable", QT_TRANSLATE_NOOP("Commands", "&ASCII Table"), "", 6003, QT_TRANSLATE_NOOP("Commands", "View an ASCII table"), Menu::Tools, Submenu::None, 0},
    {"actWindowsErrorCodeList", QT_TRANSLATE_NOOP("Commands", "Windows &Error Code List"), "", 0, QT_TRANSLATE_NOOP("Commands", "View list of Windows error codes"), Menu::Tools, Submenu::None, 0},
    {"actHTMLColorPicker", QT_TRANSLATE_NOOP("Commands", "&HTML Color Picker"), "", 0, QT_TRANSLATE_NOOP("Commands", "Pick color from chart"), Menu::Tools, Submenu::None, 0},
    {"actCalculator", QT_TRANSLATE_NOOP("Commands", "&Calculator"), "", 6004, QT_TRANSLATE_NOOP("Commands", "Use an arithmetic calculator"), Menu::Tools, Submenu::None, 0},
    {"actNumberConverter", QT_TRANSLATE_NOOP("Commands", "&Number Converter"), "", 6012, QT_TRANSLATE_NOOP("Commands", "Convert numbers between various formats"), Menu::Tools, Submenu::None, 0},
    {"actDOSCommand", QT_TRANSLATE_NOOP("Commands", "&Run DOS Command"), "", 6005, QT_TRANSLATE_NOOP("Commands", "Run a DOS command and capture the output"), Menu::Tools, Submenu::None, SeparatorAfter},
    {"actOptions", QT_TRANSLATE_NOOP("Commands", "&Options"), "", 6006, QT_TRANSLATE_NOOP("Commands", "Set program options"), Menu::Tools, Submenu::None, SeparatorAfter},
    {"actConfigureUserTools", QT_TRANSLATE_NOOP("Commands", "Configure &User Tools"), "", 6007, QT_TRANSLATE_NOOP("Commands", "Edit the list of user tools"), Menu::Tools, Submenu::None, SeparatorAfter},
    {"actNextWindow", QT_TRANSLATE_NOOP("Commands", "&Next Window"), "F6", 7001, QT_TRANSLATE_NOOP("Commands", "Next window"), Menu::Window, Submenu::None, 0},
    {"actPreviousWindow", QT_TRANSLATE_NOOP("Commands", "&Previous Window"), "Ctrl+F6", 7001, QT_TRANSLATE_NOOP("Commands", "Previous window"), Menu::Window, Submenu::None, 0},
    {"actWindowList", QT_TRANSLATE_NOOP("Commands", "Window &List"), "", 7002, QT_TRANSLATE_NOOP("Commands", "Select from a list of all open files"), Menu::Window, Submenu::None, SeparatorAfter},
    {"actSplitHorizontal", QT_TRANSLATE_NOOP("Commands", "Split &Horizontal"), "", 7003, QT_TRANSLATE_NOOP("Commands", "Split the current file horizontally"), Menu::Window, Submenu::None, 0},
    {"actSplitVertical", QT_TRANSLATE_NOOP("Commands", "Split &Vertical"), "", 7003, QT_TRANSLATE_NOOP("Commands", "Split the current file vertically"), Menu::Window, Submenu::None, 0},
    {"actUnsplit", QT_TRANSLATE_NOOP("Commands", "&Unsplit"), "", 7003, QT_TRANSLATE_NOOP("Commands", "Unsplit the current file"), Menu::Window, Submenu::None, 0},
    {"actHelp", QT_TRANSLATE_NOOP("Commands", "&Contents"), "F1", 0, QT_TRANSLATE_NOOP("Commands", "Help"), Menu::Help, Submenu::None, SeparatorAfter},
    {"actAbout", QT_TRANSLATE_NOOP("Commands", "&About"), "", 0, QT_TRANSLATE_NOOP("Commands", "About Vellumo"), Menu::Help, Submenu::None, 0},
    {"actToggleInsertMode", QT_TRANSLATE_NOOP("Commands", "Insert Mode"), "Ins", 0, QT_TRANSLATE_NOOP("Commands", "Toggle between insert and overwrite mode"), Menu::None, Submenu::None, 0},
};

// One row for each Menu value used in Commands except Menu::None, which actToggleInsertMode
// carries: that command has a shortcut but no menu. The rows follow the order of the groups in
// Commands, File first and Help last. The letters marked with & are F, E, S, V, T, O, W and H, no
// two alike; Tools marks its o because Text has the T, and a new menu needs a letter still free.
const MenuRow Menus[] = {
    {Menu::File, "mnuFile", QT_TRANSLATE_NOOP("Commands", "&File"), QT_TRANSLATE_NOOP("Commands", "File related commands")},
    {Menu::Edit, "mnuEdit", QT_TRANSLATE_NOOP("Commands", "&Edit"), ""},
    {Menu::Search, "mnuSearch", QT_TRANSLATE_NOOP("Commands", "&Search"), ""},
    {Menu::View, "mnuView", QT_TRANSLATE_NOOP("Commands", "&View"), ""},
    {Menu::Text, "mnuText", QT_TRANSLATE_NOOP("Commands", "&Text"), ""},
    {Menu::Tools, "mnuTools", QT_TRANSLATE_NOOP("Commands", "T&ools"), ""},
    {Menu::Window, "mnuWindow", QT_TRANSLATE_NOOP("Commands", "&Window"), ""},
    {Menu::Help, "mnuHelp", QT_TRANSLATE_NOOP("Commands", "&Help"), QT_TRANSLATE_NOOP("Commands", "Help topics")},
};

// One row for each Submenu value used in Commands except None. The number equals the one in the
// submenu's command rows: 2014 in the five of ChangeCase, 3008 in the eighteen of the bookmarks,
// 4002 in the three of Folding. A row does not say which menu the submenu sits in; that shows only
// in its commands, which have Menu::Edit for ChangeCase, Menu::Search for the bookmarks and
// Menu::View for Folding. The commands of one submenu agree on the menu, and a row added to it
// should too.
const SubmenuRow Submenus[] = {
    {Submenu::ChangeCase, "mnuChangeCase", QT_TRANSLATE_NOOP("Commands", "C&hange Case"), 2014},
    {Submenu::ToggleBookmark, "mnuToggleBookmark", QT_TRANSLATE_NOOP("Commands", "Toggle &Bookmark"), 3008},
    {Submenu::GoToBookmark, "mnuGoToBookmark", QT_TRANSLATE_NOOP("Commands", "Go To Boo&kmark"), 3008},
    {Submenu::Folding, "mnuFolding", QT_TRANSLATE_NOOP("Commands", "Fol&ding"), 4002},
};

// Names of commands in six groups, with "|" between them. The "|" is no command name, so
// findCommand returns nullptr for it and a reader has to test for it before a lookup. The names
// are plain text that the compiler does not compare with Commands: the static_assert below covers
// commandids.h alone. A command renamed in the table therefore has to be renamed by hand in this
// and the following lists.
const char *const Toolbar[] = {
    "actFileNew", "actFileOpen", "actFileClose", "actFileSave", "actFilePrint", "actFilePrintPreview", "|",
    "actCut", "actCopy", "actPaste", "actIndent", "actUnindent", "|",
    "actFind", "actFindNext", "actReplace", "actGotoLine", "|",
    "actSpellCheck", "actThesaurus", "|",
    "actNextWindow", "actPreviousWindow", "actWindowList", "actSplitHorizontal", "actSplitVertical", "actUnsplit", "|",
    "actHelp",
};

// Has the form of Toolbar: full command names with "|" between groups, none at either end and no
// two in a row. The sixteen commands come from the File and Window menus. The groups are set by
// the "|" entries and do not follow the SeparatorAfter flags in Commands: actFileClose has no such
// flag there, yet forms a group of its own here.
const char *const TabMenu[] = {
    "actFileClose", "|",
    "actFileSave", "actFileSaveAs", "actFileSaveSelectionAs", "actFileSaveCopyAs", "|",
    "actFilePrint", "actFilePrintPreview", "|",
    "actFileInsert", "actFileReload", "actFileDelete", "|",
    "actFileViewInBrowser", "actFileEmail", "actFileExportToPDF", "|",
    "actSplitHorizontal", "actSplitVertical", "actUnsplit",
};

// Besides full names and "|", two entries begin with a sign. "!Redo" lacks the act of the
// command's name, actRedo, and ">ChangeCase" lacks the mnu of mnuChangeCase, the submenu's name in
// Submenus. Neither is found by findCommand as it stands, so a reader has to take off the sign and
// add the prefix first. A new entry of either kind has to keep to the same form: a sign followed
// by the name without its prefix.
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
// A plain set of names with no "|" and no grouping. Those starting with act are rows of Commands;
// mnuToggleBookmark, mnuGoToBookmark and mnuFolding are rows of Submenus, so findCommand alone
// misses these three. The eighteen bookmark commands appear only through their two submenus, while
// the three folding commands are listed beside theirs. A command can be here and in
// EditingCommands as well, as actFileSave, actReplace and actSort are, so the two lists do not
// divide the commands between them.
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

// Membership does not follow from a row's menu: actSort and the align commands belong to Text,
// actReplace and actRevertChange to Search, and actFileSave, actFileReload, actFileInsert and
// actFileDelete to File, while actCopy and actSelectAll are in Edit but not here. A new command
// that belongs in this set therefore has to be entered by hand. mnuChangeCase is a submenu's name,
// to be looked up in Submenus and not with findCommand.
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

// Three commands of the Text menu that neither DocumentCommands nor EditingCommands lists. It is
// not the whole of that menu: actSort, for one, is in the menu and not here.
const char *const TextOnlyCommands[] = {
    "actToggleWordWrap", "actListDistinctLines", "actListDuplicateLines",
};
// clang-format on

constexpr bool sameText(const char *a, const char *b)
{
    // Walks both texts while they agree and a has not ended. Testing *a for zero is enough to stay
    // inside b too: as long as *a is not zero and equals *b, b has not ended either. The work is
    // done in the loop's head, so the body stays empty. The comparison is written out because
    // idsMatchTable runs at compile time, where std::strcmp cannot be called.
    for (; *a && *a == *b; ++a, ++b) {
    }
    // The characters the loop stopped at decide. Two texts that end together compare zero with
    // zero and are equal; "actCut" against "actCutAppend" stops at zero against A, and "actCopy"
    // against "actCut" at o against u, both false.
    return *a == *b;
}

// Evaluated by the static_assert below, which is why Commands is constexpr while the other arrays
// are only const. Names and their order are compared and nothing else in a row: a changed
// shortcut, menu or flag does not affect the result.
constexpr bool idsMatchTable()
{
    // The counts come first so that the loop can use the same i for rows and ids. With a row too
    // few, Commands[i] would run past the array, which is not allowed in a constant expression and
    // would be reported in place of the assertion's message. With a row too many, the loop alone
    // would not notice. The cast gives both sides of the comparison an unsigned type.
    if (std::size(Commands) != size_t(CommandCount))
        return false;
    // Place matters as well as presence: if the first two rows changed places, i = 0 would compare
    // "actFileOpen" with "actFileNew" and fail. Passing also proves that no name occurs twice in
    // the table, since the ids are enumerators of one enum and those have to differ.
    for (int i = 0; i < CommandCount; ++i)
        if (!sameText(Commands[i].name, commandName(Cmd(i))))
            return false;
    // From here on, row i and Cmd(i) carry the same name for every i below CommandCount, which
    // commandRow depends on.
    return true;
}
// To add a command, put its name into VELLUMO_COMMANDS and its row into Commands at the same
// place; with only one of the two done, compilation stops here. A row stores no id, so its place
// is the only link to its Cmd. Without the check, a row added at the top of Commands alone would
// move the others down by one, and Cmd::actUndo would fetch the row of actFileExit.
static_assert(idsMatchTable(), "commandids.h must list the command table's names in its order");

} // namespace

// Uses the id's value as the index: Cmd::actFileNew is 0 and gets the first row, Cmd::actQuickOpen
// is 2 and gets the third. There is no range check, so id has to be one of the enumerators; a Cmd
// cast from CommandCount or more would index past the array. The reference leads into a constant
// array that lasts as long as the program, so it may be kept. When only a name is at hand,
// findCommand is the way to the row.
const CommandRow &commandRow(Cmd id)
{
    return Commands[int(id)];
}

// The rows in the order of the ids, so entry i belongs to Cmd(i). Commands that sit in a submenu
// and the one with Menu::None are included; code that fills a menu has to select by the menu and
// submenu of each row. The span owns nothing and stays valid, as the array behind it is static.
std::span<const CommandRow> commandTable()
{
    // The span takes its length from the array's type, so an added row is included without a count
    // to update. The same holds for the other functions that return a span.
    return Commands;
}
// Menu::None has no row here, so a search by a command's menu finds nothing for
// actToggleInsertMode, and the caller has to allow for that.
std::span<const MenuRow> menuTable()
{
    return Menus;
}
// A row can be matched by the Submenu value of a command, or by name for the mnu entries in
// documentCommands and editingCommands. Submenu::None, which most command rows have, matches no
// row.
std::span<const SubmenuRow> submenuTable()
{
    return Submenus;
}
// Two kinds of entry occur, a command's full name and "|". Test for "|" first: passed to
// findCommand it gives nullptr, just as a misspelled name does.
std::span<const char *const> toolbarLayout()
{
    return Toolbar;
}
// The entries are of the same two kinds as in toolbarLayout, so one piece of code can read both.
std::span<const char *const> tabMenuLayout()
{
    return TabMenu;
}
// Four kinds of entry have to be told apart: "|", a text starting with "!", one starting with ">",
// and a command's full name. Code written for toolbarLayout handles only the first and the last of
// these.
std::span<const char *const> textMenuLayout()
{
    return TextMenu;
}
// An entry is the name of a command or of a submenu, told apart by the prefixes act and mnu.
// Applying an entry to commands alone leaves the bookmark commands out, as only their submenus are
// named.
std::span<const char *const> documentCommands()
{
    return DocumentCommands;
}
// The same two kinds of name as in documentCommands, with mnuChangeCase as the only submenu. Eight
// commands are in both lists, among them actFileSave and actFileReload, so code that sets a state
// from one list and then from the other touches these twice, and the later one wins.
std::span<const char *const> editingCommands()
{
    return EditingCommands;
}
// Holds command names only, neither a submenu nor a "|", so each entry can go straight to
// findCommand.
std::span<const char *const> textOnlyCommands()
{
    return TextOnlyCommands;
}

// Matches the exact object name, upper and lower case kept apart, and returns nullptr when no row
// has it. That is the result for the entries "|", "!Redo" and ">ChangeCase" and for submenu names
// such as "mnuFolding", so callers that work through the lists above have to test it. The pointer
// leads into the constant table and is not the caller's to free. Its distance from the start of
// commandTable() is the command's Cmd value.
const CommandRow *findCommand(const QString &name)
{
    // Scans from the top, so an unknown name costs a comparison with each row; code that has a Cmd
    // should use commandRow, which does not search. Names are unique in the table, so the first
    // match is the only one. QLatin1String wraps r.name without copying it, which spares a QString
    // for each row.
    auto it = std::find_if(std::begin(Commands), std::end(Commands),
                           [&](const CommandRow &r) { return name == QLatin1String(r.name); });
    // std::end stands one past the last row and must not be dereferenced, so it is turned into
    // nullptr first.
    return it == std::end(Commands) ? nullptr : &*it;
}
