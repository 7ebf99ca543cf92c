/*
 * Shows the start of a highlighted file in a read-only text box below a label, while the check box
 * is ticked. The last file name is remembered even when nothing is shown, so ticking the box later
 * can bring up its preview. attach reads the check box state from the settings and detach writes
 * it back, so a dialog calls them around its run.
 */
#include "openpreview.h"

#include "app/core/filetext.h"
#include "app/core/settingsstore.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

OpenPreviewPanel::OpenPreviewPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOpenDialogExt"));
    m_label = new QLabel(QStringLiteral("Preview"), this);
    m_label->setObjectName(QStringLiteral("lblPreview"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memoPreview"));
    m_memo->setAccessibleName(QStringLiteral("Preview"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"), 9);
    // Where Courier New is not installed, the hint makes Qt choose another typewriter font.
    mono.setStyleHint(QFont::TypeWriter);
    m_memo->setFont(mono);
    m_check = new QCheckBox(QStringLiteral("Show &Preview"), this);
    m_check->setObjectName(QStringLiteral("chkShowPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_memo);
    layout->addWidget(m_check);
    setMinimumHeight(140);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            showFile(m_file);
        else
            clear();
    });
}

void OpenPreviewPanel::attach()
{
    // Changing the check box here fires toggled, which may load the file remembered from before;
    // the clear that follows must come second to wipe it.
    m_check->setChecked(SettingsStore::instance().ShowPreview());
    clear();
}

void OpenPreviewPanel::detach()
{
    SettingsStore::instance().setShowPreview(m_check->isChecked());
}

void OpenPreviewPanel::clear()
{
    m_label->setText(QStringLiteral("Preview"));
    m_memo->clear();
}

void OpenPreviewPanel::showFile(const QString &fileName)
{
    // Remembered before the checks below, since the check box handler shows this file when it is
    // ticked later.
    m_file = fileName;
    // Emptied first, so that each early return leaves a blank panel and not the text of the file
    // before.
    clear();
    if (!m_check->isChecked() || fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return; // only regular files are read: a FIFO would block
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // At most 2000 bytes are read, however large the file; the cut may fall inside a line or a
    // multi-byte character.
    const QByteArray block = f.read(2000);
    const std::optional<QString> text = FileText::previewText(block);
    if (!text)
        return;
    // For /tmp/notes.txt the label reads "Preview: notes.txt".
    m_label->setText(QStringLiteral("Preview: ") + QFileInfo(fileName).fileName());
    m_memo->setPlainText(*text);
}

QString OpenPreviewPanel::label() const
{
    return m_label->text();
}
QString OpenPreviewPanel::previewText() const
{
    return m_memo->toPlainText();
}
