/*
 * Uses the document's modified flag as the one mark of an unstored edit: editedValue() reads it,
 * editStored() and rowChanged() clear it.
 */
#include "notes/notebinding.h"

#include "app/textbox.h"

NoteBinding::NoteBinding(TextBox *pane)
    : m_pane(pane)
{
}

std::optional<QString> NoteBinding::editedValue() const
{
    if (!m_pane->document()->isModified())
        return std::nullopt;
    return m_pane->text();
}

void NoteBinding::editStored() { m_pane->document()->setModified(false); }

void NoteBinding::rowChanged(const QVariant &value, bool readable)
{
    m_pane->setReadOnly(!readable);
    const QString text = value.toString();
    // An unedited pane already showing this text is left as it is.
    if (m_pane->document()->isModified() || m_pane->text() != text)
        m_pane->setText(text);
    m_pane->document()->setModified(false);
}

void NoteBinding::markEdited() { m_pane->document()->setModified(true); }
