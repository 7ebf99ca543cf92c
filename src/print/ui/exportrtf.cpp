#include "exportrtf.h"

#include "app/core/workcontrol.h"
#include "app/ui/editorconfig.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "print/core/exportrules.h"
#include "print/core/rtfwriter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

bool writeRtf(const EditorView::StyledRange &r, const QString &fontName, int pointSize,
              QIODevice &device, WorkControl *control)
{
    QMap<int, Rtf::Look> looks;
    for (auto it = r.looks.cbegin(); it != r.looks.cend(); ++it)
        looks.insert(it.key(), {it->fore.rgb() & 0xFFFFFFu, it->bold, it->italic, it->underline});
    Rtf::Writer writer(fontName, pointSize * 2, looks);
    if (device.write(writer.begin()) < 0)
        return false;
    // In pieces, so the rich text of a large document is never held whole.
    constexpr qsizetype Piece = 1 << 20;
    QByteArray out;
    for (qsizetype at = 0; at < r.text.size(); at += Piece) {
        if (control) {
            if (control->stopped())
                return false;
            control->setDone(qint64(at));
        }
        const qsizetype n = qMin(Piece, r.text.size() - at);
        out.clear();
        writer.write(std::string_view(r.text.constData() + at, size_t(n)),
                     std::string_view(r.styles.constData() + at, size_t(n)), out);
        if (device.write(out) != out.size())
            return false;
    }
    return device.write(writer.end()) >= 0;
}

QString askExportName(Workspace &ws, const Document *doc, const QString &caption,
                      const QString &extension, const QStringList &filters)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::SaveFile;
    request.caption = caption;
    const QString folder = doc->kind() == Document::New ? ws.state().LastOpenDir()
                                                        : QFileInfo(doc->fileName()).absolutePath();
    const QString suggested = ExportRules::suggestedName(doc->fileName(), extension);
    request.directory = folder.isEmpty() ? suggested : folder + QLatin1Char('/') + suggested;
    request.nameFilters = filters;
    const FileDialogResult chosen = prompts().fileDialog(request);
    return chosen.files.isEmpty() ? QString() : chosen.files.first();
}

bool commitExport(QSaveFile &file, bool written, const QString &name)
{
    if (!written)
        file.cancelWriting();
    if (written && file.commit())
        return true;
    ShowError(QStringLiteral("Unable to write ") + name + QStringLiteral(": ") +
              file.errorString());
    return false;
}

void offerToOpen(const QString &fileName, const QString &question)
{
    const auto answer = ShowAppMessage(
        QStringLiteral("The file ") + fileName + QStringLiteral(" has been created.") + '\n' +
            question,
        QStringLiteral("Message"),
        {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer != QMessageBox::Yes)
        return;
    // fromLocalFile() keeps characters such as # and % in a file name from being read as URL
    // syntax.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        ShowError(QStringLiteral("Unable to open file"));
}

void ExportToRtf(Workspace &ws)
{
    EditorView *view = ws.currentView();
    Document *doc = ws.documentOf(view);
    if (!view || !doc)
        return;
    const QString name =
        askExportName(ws, doc, QStringLiteral("Export to RTF File"), QStringLiteral(".rtf"),
                      {QStringLiteral("Rich text files (*.rtf)"), QStringLiteral("All files (*)")});
    if (name.isEmpty())
        return;
    if (!ExportRules::hasExtension(name, QStringLiteral(".rtf"))) {
        ShowError(QStringLiteral("The exported file must have an extension of RTF"));
        return;
    }
    const AppFonts fonts = LoadFonts();
    // Written beside the target and put in its place at the end: a failed or stopped export
    // leaves any file of that name as it was.
    auto file = std::make_shared<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly)) {
        ShowError(QStringLiteral("Unable to write ") + name + QStringLiteral(": ") +
                  file->errorString());
        return;
    }
    auto text = std::make_shared<const EditorView::StyledRange>(view->styledRange(0, -1));
    auto written = std::make_shared<bool>(false);
    LongWork::Job job;
    job.label = QStringLiteral("Exporting");
    job.compute = [text, file, written, family = fonts.printer.family(),
                   points = fonts.printer.pointSize()](WorkControl &control) {
        *written = writeRtf(*text, family, points, *file, &control);
    };
    // Stopped, the file goes unwritten with its save file.
    job.apply = [file, written, name](WorkControl &) {
        if (!commitExport(*file, *written, name))
            return;
        offerToOpen(name, QStringLiteral("Do you want to open it?") + '\n' +
                              QStringLiteral("(It will be opened in the default application for "
                                             "RTF files.)"));
    };
    LongWork &work = LongWork::of(ws);
    if (size_t(text->text.size()) < LongWork::threshold())
        work.runNow(job);
    else
        work.start(std::move(job));
}
