#pragma once

#include "bookdb/recordsource.h"

class TextBox;

/// \brief Binds the note pane to the note field of the current row.
///
/// The pane shows the current section's note; what the user types is handed to
/// the record source, which stores it before the current row changes. While a
/// page is being composed the pane is left alone: composition returns to the
/// row it started from.
class NoteBinding : public FieldBinding {
public:
    explicit NoteBinding(TextBox *pane);

    std::optional<QString> editedValue() const override;
    void editStored() override;
    void rowChanged(const QVariant &value) override;

    /// Marks the pane's text as an edit to store, as typing does.
    void markEdited();

private:
    TextBox *m_pane;
};
