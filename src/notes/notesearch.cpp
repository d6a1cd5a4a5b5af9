#include "notes/notesearch.h"

namespace notesearch {

Criteria criteria(const QString &text)
{
    // A note of no characters never matches, not even a text of asterisks only:
    // a cleared note is no note.
    return Criteria::like(BookField::Note, QLatin1Char('*') + text + QLatin1Char('*'))
        .andWhere({BookField::Note, Condition::Op::Like, QStringLiteral("?*")});
}

Selection selection(const QString &note, const QString &text)
{
    const QString sought = withoutControlCharacters(text);
    const qsizetype found = note.indexOf(sought, 0, Qt::CaseSensitive);
    return {int(found < 0 ? 0 : found), int(sought.size())};
}

} // namespace notesearch
