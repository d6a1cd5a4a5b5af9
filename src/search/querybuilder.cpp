/*
 * Turns the query form into criteria on the section body, and words the message that reports how
 * many sections were found.
 */
#include "search/querybuilder.h"

namespace {

// The text "rain" becomes "*rain*". An empty text would become "**", so queryCriteria leaves empty
// boxes out.
QString pattern(const QString &text) { return QLatin1Char('*') + text + QLatin1Char('*'); }

} // namespace

Criteria queryCriteria(const QueryForm &form)
{
    Criteria criteria;
    if (!form.isRunnable())
        return criteria;
    criteria.andWhere({BookField::Body, Condition::Op::Like, pattern(form.texts[0])});
    for (int k = 1; k < QueryForm::Boxes; ++k) {
        if (form.texts[k].isEmpty())
            continue;
        const Condition term{BookField::Body, Condition::Op::Like, pattern(form.texts[k])};
        // The connector of a skipped box is dropped with it: for "a", empty, "c" with OR then AND,
        // "c" is joined by AND.
        if (form.connectors[k - 1] == Connector::And)
            criteria.andWhere(term);
        else
            criteria.orWhere(term);
    }
    return criteria;
}

QString numberFoundMessage(int count)
{
    const QString crlf = QStringLiteral("\r\n");
    // The count stands where a sign would, so one blank follows "There were".
    return QStringLiteral("Query Results:") + crlf + crlf + QStringLiteral("There were ") + QString::number(count)
        + QStringLiteral(" paragraph/sections found.") + crlf + crlf
        + QStringLiteral("To see a nice list of their headers choose the VIEW menu then the HEADERS INDEX option.");
}
