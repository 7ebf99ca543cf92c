#pragma once

#include <chrono>

class DocumentSearch;
class EditorView;
class Workspace;

// Runs a search of a view's document. It starts at once, over the document's own bytes,
// while the window waits as for any quick command; a search still going after a moment moves
// to a copy of the bytes and goes on on a worker thread: the document is read-only
// meanwhile, the status bar shows how far it got, the window keeps painting and Esc stops
// it. Without a workspace (ws null) it simply runs to its end. False when the search did not
// finish: the user stopped it (the status bar says so), another long task was running, or
// the view closed meanwhile; the caller then changes nothing. With no view (the held text of
// a document not shown yet) the caller keeps the document from changing meanwhile.
bool runDocumentSearch(Workspace *ws, EditorView *view, DocumentSearch &search);

// How long a search runs before it goes to the background; with none at all (tests) every
// search starts there.
void setSearchMoment(std::chrono::milliseconds moment);
