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
    Document *currentDocument() const override;
    QList<Document *> documents() const override;
    Document *documentOf(const EditorView *view) const override;
    Document *findDocument(const QString &fileName) const override;
    bool openDocument(const QString &fileName, bool forceReadOnly) override;
    EditorView *newDocument(const QString &text, const QString &suffix) override;
    void activate(Document *document) override;
    bool closeCurrentDocument() override;
    void markModified(Document *document) override;
    QListView *outputList() const override;
    QFrame *clipPanel() const override;
    void showStatus(const QString &text) override;
    void showHelpContext(int context) override;
    CommandSet &commands() override;
    QWidget *window() const override;
    ProgramState &state() override;
    void forEachView(const std::function<void(EditorView *)> &fn) const override;

private:
    TfrmMain *m_main;
};
