#pragma once

#include <QList>

class DocumentTab;
class QWidget;

// The Window List dialog ("Select File"): the documents' names in the order they were made,
// sortable; the chosen document, or null when the user closed the list.
DocumentTab *chooseFromWindowList(QWidget *parent, const QList<DocumentTab *> &documents);
