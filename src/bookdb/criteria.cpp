/*
 * Builds search conditions and turns them into SQL with placeholders plus a matching list of
 * values. Conditions enter through andWhere and orWhere, which clean LIKE patterns on the way in;
 * toSql and parameters then walk the same groups in the same order, so the nth '?' belongs to the
 * nth value.
 */
#include "bookdb/criteria.h"

#include <QStringList>

QString columnName(BookField field)
{
    switch (field) {
    case BookField::ID:
        return QStringLiteral("ID");
    case BookField::Page:
        return QStringLiteral("page");
    case BookField::Roman:
        return QStringLiteral("roman");
    case BookField::Body:
        return QStringLiteral("body");
    case BookField::Note:
        return QStringLiteral("note");
    }
    return QStringLiteral("ID");
}

Criteria Criteria::equals(BookField field, const QVariant &value)
{
    Criteria c;
    c.andWhere({field, Condition::Op::Equals, value});
    return c;
}

Criteria Criteria::like(BookField field, const QString &pattern)
{
    Criteria c;
    c.andWhere({field, Condition::Op::Like, pattern});
    return c;
}

namespace {

/// Every text searched for passes here, typed or pasted: control characters go.
Condition searchable(Condition condition)
{
    if (condition.op == Condition::Op::Like && condition.value.typeId() == QMetaType::QString)
        condition.value = withoutControlCharacters(condition.value.toString());
    return condition;
}

} // namespace

Criteria &Criteria::andWhere(const Condition &condition)
{
    // On empty criteria there is no group to join, so the first condition opens one.
    if (m_groups.isEmpty())
        m_groups.append(QList<Condition>());
    m_groups.last().append(searchable(condition));
    return *this;
}

Criteria &Criteria::orWhere(const Condition &condition)
{
    m_groups.append(QList<Condition>{searchable(condition)});
    return *this;
}

// Page equals 12 and body like a pattern, or ID equals 5, gives "(page = ? AND body LIKE ?) OR (ID
// = ?)". Empty criteria give an empty text, so a caller must not put WHERE before it unchecked.
QString Criteria::toSql() const
{
    QStringList ors;
    for (const auto &group : m_groups) {
        QStringList ands;
        for (const auto &condition : group) {
            const QString op = condition.op == Condition::Op::Like ? QStringLiteral(" LIKE ?") : QStringLiteral(" = ?");
            ands.append(columnName(condition.field) + op);
        }
        ors.append(QLatin1Char('(') + ands.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    }
    return ors.join(QStringLiteral(" OR "));
}

QVariantList Criteria::parameters() const
{
    QVariantList values;
    for (const auto &group : m_groups)
        for (const auto &condition : group)
            values.append(condition.value);
    return values;
}

QString withoutControlCharacters(const QString &text)
{
    QString kept = text;
    // Tabs and line breaks belong to this category as well, so they are removed and the words
    // around them join.
    kept.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return kept;
}
