#pragma once

#include "bookdb/bookrow.h"

#include <QList>
#include <QString>

/// \brief Builds a new book database at path from rows (IDs taken as given).
///
/// The file gets the table tblMain and its indexes, the rows in one
/// transaction, statistics (ANALYZE) and a compacted layout (VACUUM). It is
/// built under a temporary name next to path and renamed into place only when
/// complete, so an existing book is replaced whole or left untouched. Returns
/// false with the reason in *error on failure (for example a duplicate ID or a
/// directory that does not exist). The book's edition is bookEdition(rows).
bool writeBook(const QString &path, const QList<BookRow> &rows, QString *error = nullptr);

/// \brief The edition of a book's text: a digest of every section's ID, page,
/// part label and text (notes aside), the same for the same text on every machine.
QString bookEdition(const QList<BookRow> &rows);
