/*
 * Turns the rows of a book into note entries placed by their own text and its neighbours', and
 * turns entries into the tokens by which notes already taken are passed over.
 */
#include "notes/jetnotes.h"

#include "bookdb/bookschema.h"
#include "bookdb/jetorigin.h"
#include "bookdb/sectionalignment.h"
#include "search/headerswalk.h"

#include <vector>

namespace jetnotes {

notescollection::FileNotes notesOf(const QList<BookRow> &rows, const QSet<QString> &taken)
{
    notescollection::FileNotes file;
    // The keys of the texts are needed around each note only.
    std::vector<std::optional<quint64>> keys(size_t(rows.size()));
    const auto key = [&](qsizetype i) -> std::optional<quint64> {
        if (i < 0 || i >= rows.size())
            return std::nullopt;
        // Worked out when first asked for and then kept, since one text can serve as a note's own,
        // the one before and the one after.
        if (!keys[size_t(i)])
            keys[size_t(i)] = sectionalignment::textKey(rows[i].body);
        return keys[size_t(i)];
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BookRow &row = rows[i];
        // The token is tested last, so a row without a note needs no key for itself.
        if (!row.note || !isNote(*row.note) || taken.contains(jetorigin::noteToken(*key(i), *row.note)))
            continue;
        // The first row has no key before it and the last none after it; key gives nullopt there.
        file.entries.append({row.ID,
                             row.page,
                             sectionBeginning(row.body),
                             *row.note,
                             notescollection::TextPlace{*key(i), key(i - 1), key(i + 1)},
                             row.roman.value_or(QString()),
                             {}});
    }
    return file;
}

QStringList tokensOf(const QList<notescollection::Entry> &entries)
{
    QStringList tokens;
    // An entry without a place has no key to make a token from.
    for (const notescollection::Entry &entry : entries)
        if (entry.place && isNote(entry.note))
            tokens.append(jetorigin::noteToken(entry.place->key, entry.note));
    return tokens;
}

} // namespace jetnotes
