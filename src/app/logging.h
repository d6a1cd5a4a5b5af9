#pragma once

#include <QLoggingCategory>

/// \brief The program's one logging category, "trevok": what it drops, sets
/// aside or tries again without a word to the user goes here.
///
/// Qt's default handler writes it to stderr; QT_LOGGING_RULES="trevok.info=false"
/// keeps only the warnings.
Q_DECLARE_LOGGING_CATEGORY(lcTrevok)
