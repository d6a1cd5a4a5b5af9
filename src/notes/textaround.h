#pragma once

#include <QString>

#include <optional>

/// \brief The text around what the notes files name: a section's first words,
/// and the sentence a highlight stands in.
namespace textaround {

/// \brief A section's first words on one line (each line break a blank, the
/// blanks at either end left out), at most \a length characters, cut after
/// the last whole word that fits. A first word longer than that is cut where
/// the length runs out.
QString sectionStart(const QString &body, int length);

/// \brief The sentence around the run of \a body from \a start, \a length
/// characters long (a highlight's words), on one line, those words between
/// « and »: "His b«ounty. Let» all rejoice." A run over several sentences
/// gives them all, from the beginning of the first to the end of the last.
/// A sentence ends after ".", "!" or "?" (and any closing quote or bracket)
/// before a blank, at a line break, or where the text ends; more than
/// MaxSide characters on one side of the run are cut at a word, with "…".
/// Empty when the run is no part of the body, or is its sentences whole.
QString markedSentence(const QString &body, int start, int length);

/// A sentence markedSentence gave, in its three parts.
struct MarkedParts {
    QString before;
    QString words;
    QString after;
};

/// \brief The parts of \a sentence, which marks \a words as markedSentence
/// marks them (on one line); nothing when it holds no such mark.
std::optional<MarkedParts> splitMarked(const QString &sentence, const QString &words);

/// How many characters of a sentence at most stand on either side of the words.
constexpr int MaxSide = 300;

/// The marks around the highlighted words in a sentence, as Find All marks a place in its list.
inline const QString OpenMark = QStringLiteral("\u00AB");
inline const QString CloseMark = QStringLiteral("\u00BB");

} // namespace textaround
