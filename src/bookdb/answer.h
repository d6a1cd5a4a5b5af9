#pragma once

#include <QString>
#include <optional>
#include <utility>

/// \brief What the book gave for a question: a value, or why it could not give one.
///
/// The book's one way of failing: every call that can fail returns its
/// answer with the reason, in the user's words; the book itself shows nothing.
template<typename T>
struct Answer {
    std::optional<T> value;
    /// Why there is no value; empty when there is one.
    QString error;
    /// Another program held the book locked: nothing changed, and the same
    /// question may be answered a moment later.
    bool locked = false;

    static Answer of(T found) { return Answer{std::move(found), QString(), false}; }
    static Answer failed(QString reason, bool lockedNow = false)
    {
        return Answer{std::nullopt, std::move(reason), lockedNow};
    }

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &operator*() const { return *value; }
    const T *operator->() const { return &*value; }
    T value_or(T otherwise) const { return value.value_or(std::move(otherwise)); }
};

/// \brief What a change of the book came to: done, or why not (nothing changed then).
struct Done {
    QString error;
    bool locked = false;

    static Done failed(QString reason, bool lockedNow = false) { return Done{std::move(reason), lockedNow}; }

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};
