#pragma once

#include <initializer_list>
#include <span>

namespace bookgenerator {

/// One named list of words or sentence templates.
struct RawList {
    const char *name;
    std::initializer_list<const char *> entries;
};

/// \brief Every list the generated book's sentences are drawn from.
///
/// The book is built from sentence templates. "{name}" stands for a random
/// entry of the list called name (entries may hold templates themselves),
/// "{^name}" for the same with its first letter capitalised, and {R}, {V} and
/// {Vs} for the worker, the visitor and the visitor's short name of a parable.
///
/// The topic words (unity, patience, justice, radiance, fellowship) and the
/// name Örenvald appear only in the lists named topic_* and orenvald, which are
/// placed into a fixed number of sections: readers search for them and tests
/// count them, so no other list may contain them, not even inside a longer word.
std::span<const RawList> textLists();

} // namespace bookgenerator
