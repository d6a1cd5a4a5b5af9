/*
 * Supplies fixed rows for two states of one book: the first carries notes, the second none, and
 * rows pair up by ID, not by list position.
 */
#include "support/editions.h"

#include "support/fixturebook.h"

namespace fixture {

QList<BookRow> firstEdition()
{
    QList<BookRow> rows{
        row(1, 3, QStringLiteral("Part One"),
            QStringLiteral("The lamp is lit at evening and its light falls on every face.")),
        row(2, 3, QStringLiteral("Unity is the work of many hands joined in one purpose.")),
        row(3, 4, QStringLiteral("Patience is a garden that the seasons tend, and the gardener waits.")),
        row(4, 5, QStringLiteral("The traveller asked the way, and the shepherd pointed to the hills.")),
        row(5, 6, QStringLiteral("A word of justice spoken in the market outweighs a house of gold.")),
        row(6, 7, QStringLiteral("Part Two"), QStringLiteral("The second part opens with a song of morning.")),
    };
    // In this list the index is the ID minus one, so rows[1] is section 2; a row inserted above
    // would shift the notes onto other sections.
    rows[1].note = QStringLiteral("On unity: many hands.");
    rows[2].note = QStringLiteral("Patience, my garden.\r\nA second line.");
    rows[3].note = QStringLiteral("The shepherd's answer.");
    rows[4].note = QStringLiteral("Justice in the market.");
    // A single space, so this note is neither NULL nor an empty string.
    rows[5].note = QStringLiteral(" ");
    return rows;
}

QList<BookRow> secondEdition()
{
    // Section 3 differs by one word, "which" for "that", while 4 keeps only its ID and page. With
    // 5 left out, section 6 sits at index 4, so indexes from firstEdition do not carry over.
    return {
        row(1, 3, QStringLiteral("Part One"),
            QStringLiteral("The lamp is lit at evening and its light falls on every face.")),
        row(2, 3, QStringLiteral("Unity is the work of many hands joined in one purpose.")),
        row(3, 4, QStringLiteral("Patience is a garden which the seasons tend, and the gardener waits.")),
        row(4, 5, QStringLiteral("Of rivers: they run to the sea and are never full, yet the sea is content.")),
        row(6, 7, QStringLiteral("Part Two"), QStringLiteral("The second part opens with a song of morning.")),
        row(7, 8, QStringLiteral("A new section, added in this edition.")),
    };
}

} // namespace fixture
