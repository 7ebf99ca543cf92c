/*
 * Forwards each call to the tab behind m_tab and keeps no state of its own here. The pointer is
 * not checked, so the tab must exist whenever one of these is called.
 */
#include "document.h"

#include "documenttab.h"

QString Document::fileName() const
{
    return m_tab->fileName();
}

Document::Kind Document::kind() const
{
    return m_tab->kind();
}

bool Document::isModified() const
{
    return m_tab->isModified();
}

// The view owns no text; use it only while the characters it refers to remain unchanged.
std::string_view Document::characters() const
{
    return m_tab->characters();
}

QByteArray Document::bytes() const
{
    return m_tab->bytes();
}

Encodings::Encoding Document::encoding() const
{
    return m_tab->encoding();
}

bool Document::isReadOnly() const
{
    return m_tab->isReadOnly();
}

void Document::setReadOnly(bool on)
{
    m_tab->setReadOnly(on);
}

bool Document::hasView() const
{
    return m_tab->hasView();
}

EditorView *Document::view1() const
{
    return m_tab->view1();
}
