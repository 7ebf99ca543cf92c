/*
 * Runs a dialog that lists the given documents by file name and returns the one picked. Each row
 * carries its document's pointer, so a pick doesn't depend on row order or on names being unique.
 * Select and a double click share one handler that fills the result; leaving any other way keeps
 * it null.
 */
#include "windowlist.h"

#include "documenttab.h"
#include "prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DocumentTab *chooseFromWindowList(QWidget *parent, const QList<DocumentTab *> &documents)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("frmWindowList"));
    dlg.setWindowTitle(QCoreApplication::translate("WindowList", "Select File"));
    dlg.setSizeGripEnabled(true);
    auto *list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstFiles"));
    list->setAccessibleName(QCoreApplication::translate("WindowList", "Open files"));
    for (DocumentTab *t : documents) {
        auto *item = new QListWidgetItem(t->fileName(), list);
        // Stored as a QObject pointer, a type QVariant already knows; choose casts it back with
        // qobject_cast.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(t)));
    }
    auto *select = new QPushButton(QCoreApplication::translate("WindowList", "&Select"), &dlg);
    select->setObjectName(QStringLiteral("cmdSelect"));
    auto *sort = new QPushButton(QCoreApplication::translate("WindowList", "S&ort"), &dlg);
    sort->setObjectName(QStringLiteral("cmdSort"));
    auto *close = new QPushButton(QCoreApplication::translate("WindowList", "&Close"), &dlg);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addSpacing(10);
    buttons->addWidget(sort);
    buttons->addSpacing(10);
    buttons->addWidget(close);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(list);
    layout->addLayout(buttons);
    // Becomes null by itself if the document is destroyed before the return, so the caller gets
    // null and not a dangling pointer.
    QPointer<DocumentTab> chosen;
    auto choose = [&] {
        // Without a current row the dialog is still accepted, and the caller gets null just as
        // after Close.
        if (QListWidgetItem *it = list->currentItem())
            chosen = qobject_cast<DocumentTab *>(it->data(Qt::UserRole).value<QObject *>());
        dlg.accept();
    };
    QObject::connect(select, &QPushButton::clicked, &dlg, choose);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, choose);
    // Rows move together with their data, so sorting leaves each name tied to its document.
    QObject::connect(sort, &QPushButton::clicked, list, [list] { list->sortItems(); });
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.resize(420, 300);
    prompts().execDialog(&dlg);
    return chosen;
}
