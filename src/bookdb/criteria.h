#pragma once

#include <QList>
#include <QString>
#include <QVariant>

/// \brief The fields of the book table that searches name.
enum class BookField { ID, Page, Roman, Body, Note };

/// \brief One comparison of a field with a value: "page = 12", "body like '*unity*'".
struct Condition {
    enum class Op { Equals, Like };
    BookField field = BookField::ID;
    Op op = Op::Equals;
    QVariant value; ///< a number for ID and page, a text otherwise; a LIKE pattern for Like

    friend bool operator==(const Condition &, const Condition &) = default;
};

/// \brief Search criteria as a typed value: conditions joined by AND and OR.
///
/// AND binds tighter than OR, so the criteria are held as OR-ed groups of
/// AND-ed conditions. They become SQL with every value bound as a parameter;
/// no text of the user's ever becomes part of the SQL itself.
class Criteria {
public:
    Criteria() = default;
    static Criteria equals(BookField field, const QVariant &value);
    static Criteria like(BookField field, const QString &pattern);

    /// Joins a condition to the last group (AND) or opens a new group with it (OR).
    Criteria &andWhere(const Condition &condition);
    Criteria &orWhere(const Condition &condition);

    bool isEmpty() const { return m_groups.isEmpty(); }
    const QList<QList<Condition>> &groups() const { return m_groups; }

    /// The SQL condition with '?' placeholders, and the values to bind in order.
    QString toSql() const;
    QVariantList parameters() const;

    friend bool operator==(const Criteria &, const Criteria &) = default;

private:
    QList<QList<Condition>> m_groups;
};

/// The column name of a field in tblMain.
QString columnName(BookField field);

/// \brief \a text without NUL and the other control characters (C0, DEL, C1):
/// what a search looks for is what can be seen and typed.
QString withoutControlCharacters(const QString &text);
