#pragma once

#include "bookdb/keyset.h"

#include <optional>

/// \brief The sections a list or a search is about: the whole book, or the
/// sections of the query the reader has made.
struct SectionScope {
    /// The query's sections in reading order; nothing for the whole book.
    std::optional<Keyset> query;

    bool isWholeBook() const { return !query.has_value(); }
    bool contains(qint64 id) const { return !query || query->indexOf(id) >= 0; }
    qsizetype size() const { return query ? query->size() : 0; }
};
