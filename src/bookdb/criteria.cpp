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

Criteria &Criteria::andWhere(const Condition &condition)
{
    if (m_groups.isEmpty())
        m_groups.append(QList<Condition>());
    m_groups.last().append(condition);
    return *this;
}

Criteria &Criteria::orWhere(const Condition &condition)
{
    m_groups.append(QList<Condition>{condition});
    return *this;
}

QString Criteria::toSql() const
{
    QStringList ors;
    for (const auto &group : m_groups) {
        QStringList ands;
        for (const auto &condition : group) {
            const QString op = condition.op == Condition::Op::Like ? QStringLiteral(" LIKE ?")
                                                                   : QStringLiteral(" = ?");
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
