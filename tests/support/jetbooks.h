#pragma once

#include "bookdb/bookrow.h"
#include "support/jetwriter.h"

#include <QList>
#include <QString>

namespace fixture {

/// \brief The first edition of the fixture book as a Jet book would hold
/// it: accented text in Windows-1252's reach, a part label that is empty
/// rather than NULL, a text and a note too long for one page, a note of many
/// lines and one of blanks alone.
QList<BookRow> jetBook();

/// Writes rows as tblMain of a Jet file at path; false when it could not be written.
bool writeJetBook(const QString &path, const QList<BookRow> &rows, jet::Version version);

} // namespace fixture
