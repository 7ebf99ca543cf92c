/*
 * Fills a picker box with places to go and acts on the one chosen. show() builds the list in two
 * stages: open documents and recent files at once, then, when a LongWork job has walked the
 * project, the files not yet listed. m_targets grows in step with the box's items, so the index
 * that PickerBox::chosen brings to take() finds its target by position. The worker fills a shared
 * Walk, and the apply step adds the result to the box and to m_targets.
 */
#include "quickopen.h"

#include "documenttab.h"
#include "documenttabs.h"
#include "grep/projectfiles.h"
#include "longwork.h"
#include "mainwindow.h"
#include "pickerbox.h"
#include "recentfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <memory>

namespace {

// A path as the list shows it: below the project root without the root, else whole, with
// the home folder as "~".
QString shown(const QString &path, const QString &root)
{
    // With root "/w/proj", "/w/proj/src/a.cpp" becomes "src/a.cpp". The slash in the test keeps
    // "/w/proj2/a.cpp" from passing as a file below the root.
    if (!root.isEmpty() && path.startsWith(root + QLatin1Char('/')))
        return path.mid(root.size() + 1);
    const QString home = QDir::homePath();
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

PickerBox::Item fileItem(const QString &path, const QString &root, const QString &tag)
{
    PickerBox::Item item;
    const QString s = shown(path, root);
    const qsizetype slash = s.lastIndexOf(QLatin1Char('/'));
    // "src/ui/a.cpp" gives the name "a.cpp" and the detail "src/ui", while match keeps the whole
    // shown path. The id is the full path, which is what show() compares to avoid duplicates.
    item.name = slash < 0 ? s : s.mid(slash + 1);
    item.detail = slash < 0 ? QString() : s.left(slash);
    item.key = tag;
    item.match = s;
    item.id = path;
    return item;
}

} // namespace

QuickOpen::QuickOpen(TfrmMain *main, DocumentTabs *tabs, RecentFiles *recent)
    : QObject(main), m_main(main), m_tabs(tabs), m_recent(recent)
{
}

void QuickOpen::show()
{
    if (m_box)
        m_box->close();
    m_box = new PickerBox(m_main, tr("Quick Open"), tr("Type part of a file's name or path"));
    m_box->setObjectName(QStringLiteral("QuickOpen"));
    // Targets left from an earlier box would shift the indexes of the new one.
    m_targets.clear();

    DocumentTab *current = m_tabs->CurrentTab();
    QString root;
    // For a tab of another kind, or with no tab at all, root stays empty and the walk below is
    // skipped.
    if (current && current->kind() == DocumentTab::Regular) {
        const QString dir = QFileInfo(current->fileName()).absolutePath();
        root = QString::fromStdString(Grep::projectRootOf(dir.toStdString()));
        if (root.isEmpty())
            root = dir;
    }

    QList<PickerBox::Item> items;
    QStringList recentIds;
    QSet<QString> listed;
    for (DocumentTab *t : m_tabs->tabs()) {
        PickerBox::Item item;
        if (t->kind() == DocumentTab::New) {
            item.name = item.match = item.id = t->fileName();
            item.key = tr("open");
        } else {
            item = fileItem(QFileInfo(t->fileName()).absoluteFilePath(), root, tr("open"));
        }
        // Skipped before both appends, so items and m_targets stay aligned.
        if (t == current)
            continue; // the one shown now is no place to go
        listed.insert(item.id);
        items << item;
        m_targets << Target{t, {}};
    }
    for (const QString &name : m_recent->list().names()) {
        const QString path = QFileInfo(name).absoluteFilePath();
        recentIds << path;
        // The path is already in recentIds at this point: an open document has no second row, but
        // its item carries the same id.
        if (listed.contains(path) || (current && current->fileName() == name))
            continue;
        listed.insert(path);
        items << fileItem(path, root, tr("recent"));
        m_targets << Target{nullptr, path};
    }
    m_box->setRecent(recentIds);
    m_box->setItems(items);
    connect(m_box, &PickerBox::chosen, this, &QuickOpen::take);
    m_box->popUp();
    if (root.isEmpty())
        return;

    // The walk's names, made into items on the worker; joined to the list on this thread.
    struct Walk
    {
        QList<PickerBox::Item> items;
        QStringList paths;
    };
    auto walk = std::make_shared<Walk>();
    // The loop over the tabs left the current document out of listed, so without this the walk
    // would offer it.
    if (current)
        listed.insert(QFileInfo(current->fileName()).absoluteFilePath());
    m_box->setStatus(tr("Listing the files of %1...").arg(shown(root, {})));
    LongWork::Job job;
    job.label = tr("Listing files");
    job.requester = m_box;
    job.compute = [walk, root, listed](WorkControl &c) {
        const QString prefix = root + QLatin1Char('/');
        Grep::listProjectFiles(
            root.toStdString(),
            [&](const std::string &rel) {
                const QString path = prefix + QString::fromStdString(rel);
                if (!listed.contains(path)) {
                    walk->items << fileItem(path, root, {});
                    walk->paths << path;
                }
                return true;
            },
            c.stopFlag());
    };
    // Null once the box is gone. The apply step must then leave m_targets alone, since it may
    // already belong to a newer box.
    QPointer<PickerBox> box = m_box;
    job.apply = [this, walk, box](WorkControl &) {
        if (!box)
            return;
        for (const QString &p : walk->paths)
            m_targets << Target{nullptr, p};
        box->addItems(walk->items);
        const qsizetype n = walk->paths.size();
        box->setStatus(n == 1 ? tr("1 more file in the project")
                              : tr("%1 more files in the project").arg(QLocale().toString(n)));
    };
    LongWork &work = LongWork::of(m_main->workspace());
    const int id = work.start(std::move(job));
    // A box closed before the walk ended takes the walk with it.
    connect(m_box, &QObject::destroyed, &work, [&work, id] { work.stop(id); });
}

void QuickOpen::take(int index)
{
    // value() gives an empty Target for an index out of range. A tab closed while the box was up
    // leaves a null pointer and no path, so nothing happens.
    const Target t = m_targets.value(index);
    if (t.tab) {
        m_tabs->activate(t.tab);
        return;
    }
    if (!t.path.isEmpty())
        m_recent->MRU1Click(t.path);
}
