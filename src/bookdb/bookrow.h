#pragma once

#include <QString>
#include <optional>

/// \brief One row of the book table tblMain: one section of the book.
///
/// roman and note may be NULL in the database (std::nullopt), which is not the
/// same as an empty text: the part label of a section can be either.
struct BookRow {
    int ID = 0;
    int page = 0;
    std::optional<QString> roman;
    QString body;
    std::optional<QString> note;

    friend bool operator==(const BookRow &, const BookRow &) = default;
};
