#pragma once

#include "bookdb/recordsource.h"

class TextBox;

/// \brief Binds the note pane to the note field of the current row.
///
/// The pane shows the current section's note; what the user types is handed to
/// the record source, which stores it before the current row changes. The
/// note of a section that could not be read is unknown: the pane is then empty
/// and takes no typing.
class NoteBinding : public FieldBinding {
public:
    explicit NoteBinding(TextBox *pane);

    std::optional<QString> editedValue() const override;
    void editStored() override;
    void rowChanged(const QVariant &value, bool readable) override;

    /// Marks the pane's text as an edit to store, as typing does.
    void markEdited();

private:
    TextBox *m_pane;
};
