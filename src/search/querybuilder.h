#pragma once

#include "bookdb/criteria.h"

#include <QString>
#include <array>

/// \brief How the term of a query box joins the terms before it.
enum class Connector { And, Or };

/// \brief The texts and connectors of the query dialog.
///
/// connectors[k] stands beside texts[k + 1] and joins that box's term to the
/// terms before it. Texts are taken exactly as typed: blanks are part of them.
struct QueryForm {
    static constexpr int Boxes = 7;
    std::array<QString, Boxes> texts;
    std::array<Connector, Boxes - 1> connectors{Connector::And, Connector::And, Connector::And,
                                                Connector::And, Connector::And, Connector::And};

    /// A query needs text in the first box; a box of blanks counts as filled.
    bool isRunnable() const { return !texts[0].isEmpty(); }
};

/// \brief The sections a query shows: each filled box's text anywhere in the body.
///
/// Terms are taken in box order; an empty box is skipped and later boxes still
/// count, each with the connector beside its own box. AND binds tighter than
/// OR. Every text is a bound value whose wildcards keep their meaning.
/// Empty criteria when the form is not runnable.
Criteria queryCriteria(const QueryForm &form);

/// \brief The message that tells how many sections a query found.
QString numberFoundMessage(int count);
