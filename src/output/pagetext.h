#pragma once

#include <QString>

/// \brief The texts the reader sends out for the page it shows.
namespace pagetext {

/// \brief What a printed page carries: the page text, an empty line and the
/// source line "The Trevokan p." + page (the page of the page's first section).
QString printText(const QString &pageText, const QString &page);

/// \brief The whole text of an exported page file: the caption, an empty line,
/// the page text, and, for a note of more than one character, "Your Note:" and
/// the note on the lines after it. Lines end in CR LF.
QString exportText(const QString &caption, const QString &pageText, const QString &noteText);

} // namespace pagetext
