#pragma once

#include "textcmd/core/tidyrun.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class EditorView;
class QPushButton;
class TextJob;
class Workspace;

// The HTML Tidy dialog: the Tidy options (saved in its own settings section), and the run
// that puts the tidied document and the report into two new documents.
class TfrmTidy : public QDialog
{
    Q_OBJECT
public:
    TfrmTidy(Workspace &ws, EditorView *view);
    ~TfrmTidy() override;

    TidyRun::Choices choices() const;
    void done(int result) override;

private:
    void cmdTidyClick();
    QWidget *buildGroup(TidyRun::Group group, const QString &title);
    void finishRun(const TidyRun::Result &result);

    Workspace &m_ws;
    QPointer<EditorView> m_view;
    QString m_fileName;
    std::shared_ptr<TidyRun::Document> m_tidy;
    QPushButton *cmdTidy = nullptr;
    QPointer<TextJob> m_job;
};
