/*
 * Assembles a dialog from three stacked parts: a heading with the product's name and version, a
 * scrolling text of notices, and an OK button that closes the box. The constructor does all the
 * work and calls notices() once for the HTML; nothing is refreshed afterwards. The widgets have
 * the dialog as their parent, so they are destroyed with it.
 */
#include "aboutbox.h"

#include "app/core/product.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

#include <Qsci/qsciglobal.h>

static QString notices()
{
    // Both versions go in through one arg() call, which replaces %1 and %2 in a single pass; a
    // percent sign followed by a digit elsewhere in this text would be taken for a marker too.
    // qVersion() gives the Qt library loaded at run time, while QSCINTILLA_VERSION_STR is fixed
    // when the program is compiled.
    return QStringLiteral(
               "<p><b>Qt</b> %1 &mdash; The Qt Company Ltd., under the GNU LGPL version 3.</p>"
               "<p><b>QScintilla</b> %2 &mdash; Riverbank Computing Limited, under the GNU GPL "
               "version 3; built on Scintilla, &copy; Neil Hodgson, under the Scintilla "
               "licence.</p>"
               "<p><b>HTML Tidy</b> (libtidy) &mdash; &copy; World Wide Web Consortium and the "
               "HTACG, under the W3C licence.</p>"
               "<p><b>Hunspell</b> &mdash; under the MPL 1.1 / GPL 2 / LGPL 2.1; "
               "<b>MyThes</b> &mdash; under a BSD-style licence.</p>"
               "<p><b>libcurl</b> &mdash; &copy; Daniel Stenberg and contributors, under the curl "
               "licence.</p>"
               "<p><b>libgit2</b> &mdash; &copy; the libgit2 contributors, under the GNU GPL "
               "version 2 with a linking exception.</p>"
               "<p><b>Icons</b> from the Tango icon theme, released into the public domain.</p>"
               "<p><b>Windows error code table</b>: codes and symbolic names from winerror.h of "
               "the MinGW-w64 headers (Debian package mingw-w64-common 10.0.0-3), public domain; "
               "message texts from the \"System Error Codes\" pages of the Microsoft Win32 "
               "documentation (repository MicrosoftDocs/win32), &copy; Microsoft, under CC BY "
               "4.0 (https://creativecommons.org/licenses/by/4.0/), extracted and reformatted "
               "(first paragraph of each entry, markup removed, lines joined).</p>")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(QSCINTILLA_VERSION_STR));
}

AboutBox::AboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Vellumo"));
    auto *title = new QLabel(
        QStringLiteral("<h2>%1</h2><p>Version %2</p><p>A programmer's editor.</p>")
            .arg(QString::fromLatin1(Product::Name), QString::fromLatin1(Product::Version)),
        this);
    title->setObjectName(QStringLiteral("lblProduct"));
    auto *text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("txtNotices"));
    text->setAccessibleName(QStringLiteral("Notices"));
    text->setHtml(notices());
    // Links are not handed to the desktop. The notices hold no anchors anyway: the licence address
    // is plain text.
    text->setOpenExternalLinks(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(460, 380);
}
