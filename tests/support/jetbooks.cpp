/*
 * Rewrites rows of the first edition into texts that strain the Jet writer, and writes such rows
 * as a one-table file.
 */
#include "support/jetbooks.h"

#include "support/editions.h"

namespace fixture {

QList<BookRow> jetBook()
{
    QList<BookRow> rows = firstEdition();
    rows[1].body =
        QStringLiteral("Unité: l\u2019œuvre de mains nombreuses, jointes en un seul dessein — naïve et sûre.");
    rows[1].note = QStringLiteral("Sur l\u2019unité: « beaucoup de mains ».");
    // An engaged optional holding an empty text, so the column is stored as present, not NULL.
    rows[2].roman = QString();
    // Longer than a page of either format: its text goes on a chain of pages.
    rows[3].body = QStringLiteral("The traveller asked the way, and the shepherd pointed to the hills; ").repeated(120)
        + QStringLiteral("and the road was long.");
    // 2879 characters once trimmed: 2879 bytes in Jet 3, 5758 in Jet 4, a chain of two pages in
    // both.
    rows[4].note = QStringLiteral("Justice in the market, weighed again and again. ").repeated(60).trimmed();
    return rows;
}

bool writeJetBook(const QString &path, const QList<BookRow> &rows, jet::Version version)
{
    jet::Options options;
    options.version = version;
    return jet::writeFile(path, {jet::bookTable(rows)}, options);
}

} // namespace fixture
