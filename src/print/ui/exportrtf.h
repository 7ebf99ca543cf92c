#pragma once

#include "app/ui/editorview.h"

#include <QString>

class Document;
class QIODevice;
class QSaveFile;
class WorkControl;
class Workspace;

// Export to RTF: the current document with its syntax colours, in the printer font.
void ExportToRtf(Workspace &ws);

// Writes a styled text (a view's styledRange) as rich text to device in the given font; false
// on a write error or when control asked to stop. Needs no view, so a worker can run it.
bool writeRtf(const EditorView::StyledRange &text, const QString &fontName, int pointSize,
              QIODevice &device, WorkControl *control = nullptr);

// The save dialog of an export: the document's folder (the last open folder for an untitled
// one) and its name with extension (".pdf"), the filters given; empty when cancelled.
QString askExportName(Workspace &ws, const Document *doc, const QString &caption,
                      const QString &extension, const QStringList &filters);

// Ends an export's save file: commits it when the export was written whole, else drops it
// and leaves the old file as it was. False, after "Unable to write <name>: …", when nothing
// new is in place.
bool commitExport(QSaveFile &file, bool written, const QString &name);

// "The file <name> has been created." and the question; Yes opens the file with the
// desktop's program for it.
void offerToOpen(const QString &fileName, const QString &question);
