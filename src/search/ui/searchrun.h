#pragma once

#include "search/core/documentsearch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

class Document;
class EditorView;
class QObject;
class Workspace;

// A search of a document together with the compiled pattern it runs, which it keeps alive
// as long as the search lives (a search that goes to the background outlives its caller's
// frame). One compiled pattern may serve several searches, one after the other.
std::shared_ptr<DocumentSearch> makeDocumentSearch(std::shared_ptr<CompiledSearch> c,
                                                   std::string_view text, DocumentSearch::Mode mode,
                                                   int line = 0, int column = 0,
                                                   bool afterMatch = false);

// How a search ended, told on the window's thread: finished true when it searched to its end
// (or to its match); false when it did not: the user stopped it (the status bar says so), its
// document was busy with other work, or the view or document closed meanwhile. The caller
// then changes nothing.
using SearchEnded = std::function<void(bool finished)>;

// Runs a search of a view's document (view), or of the text held by a document never shown
// (held, with view null), and then calls done. The search starts at once, over the document's
// own bytes, as any quick command does: a quick search has called done before this returns.
// One still going after a moment moves to a copy of the bytes and goes on as a job of the
// long-work service: the document is busy and read-only meanwhile, the status bar shows how
// far it got, the window keeps answering and Esc or Cancel stops it; done comes when the job
// ended, and never once requester is gone. A document busy with another job is not searched
// at all. Without a workspace (ws null) the search runs to its end at once.
void runDocumentSearch(Workspace *ws, EditorView *view, Document *held,
                       std::shared_ptr<DocumentSearch> search, QObject *requester,
                       const SearchEnded &done);

// How long a search runs before it goes to the background; with none at all (tests) every
// search starts there.
void setSearchMoment(std::chrono::milliseconds moment);
