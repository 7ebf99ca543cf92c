#pragma once

#include "workspace.h"

class TfrmMain;

// The main window's workspace: what subsystems see of TfrmMain and its tab set. (A
// QMainWindow cannot also be this QObject, so the window owns this facade.)
class MainWorkspace : public Workspace
{
    Q_OBJECT
public:
    explicit MainWorkspace(TfrmMain *main);

    EditorView *currentView() const override;
    DocumentTab *currentDocument() const override;
    QList<DocumentTab *> documents() const override;
    DocumentTab *documentOf(const EditorView *view) const override;
    DocumentTab *findDocument(const QString &fileName) const override;
    bool openDocument(const QString &fileName, bool forceReadOnly) override;
    EditorView *newDocument(const QString &text, const QString &suffix) override;
    void activate(DocumentTab *document) override;
    bool closeCurrentDocument() override;
    void markModified(DocumentTab *document) override;
    QListView *outputList() const override;
    QFrame *clipPanel() const override;
    void showStatus(const QString &text) override;
    void showHelpContext(int context) override;
    CommandSet &commands() override;
    QWidget *window() const override;
    ProgramState &state() override;

private:
    TfrmMain *m_main;
};
