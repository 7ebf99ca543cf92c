#pragma once

#include "textcmd/core/statistics.h"

#include <QDialog>

class QTableView;
class WordListModel;
class Workspace;

// The word list: each distinct word of a document with its count, sorted by a click on a
// column header; Save puts the list into a new document.
class TfrmWordList : public QDialog
{
    Q_OBJECT
public:
    TfrmWordList(Workspace &ws, const QString &fileName, const QList<Statistics::WordRow> &rows);

    // The rows in the order shown.
    const QList<Statistics::WordRow> &rows() const { return m_rows; }
    // What Save put into the new document (empty before Save).
    QString savedText() const { return m_saved; }

private:
    void sortBy(int column);
    void cmdSaveClick();

    Workspace &m_ws;
    QTableView *List1 = nullptr;
    WordListModel *m_model = nullptr;
    QList<Statistics::WordRow> m_rows;
    // One direction for both columns, reversed by every click; the first sorts descending.
    bool m_descending = true;
    QString m_saved;
};

// Binds Document Statistics and Word List.
void installStatisticsCommands(Workspace &ws);
