#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

/// \brief Two editions of the book set side by side by their sections' text,
/// as a line diff sets two files side by side.
///
/// Section IDs are no key across editions: the book tool numbers sections
/// afresh, so one section inserted shifts every later ID. Whatever the reader
/// keeps by section (notes, bookmarks, the last section read) follows the
/// section's text instead, through this alignment.
namespace sectionalignment {

/// \brief A digest that stands for a section's text: the same for texts that
/// differ only in blanks and line breaks, stable across machines and versions
/// (the first 64 bits of SHA-1 over the text's UTF-8 bytes with every run of
/// ASCII blanks, tabs and line breaks made one blank and none at either end).
quint64 textKey(QByteArrayView utf8);
quint64 textKey(const QString &body);

/// A key as it is written into files: 16 lower-case hexadecimal digits.
QString keyText(quint64 key);
/// A key read back from its written form; nothing when the text is no key.
std::optional<quint64> keyFromText(QStringView text);

/// \brief Whether a section's new text is still recognisably the text a note
/// was written beside: their words, compared in order, are mostly the same
/// (a word corrected, a clause added), not another text made of similar words.
bool stillRecognisable(const QString &before, const QString &after);

/// Where one section of the old edition stands in the new one.
struct Match {
    /// Index in the new edition's reading order; -1 when the section is gone.
    int to = -1;
    /// Its text changed, but it stands in the same place between unchanged
    /// neighbours and is still recognisably the same text.
    bool corrected = false;

    friend bool operator==(const Match &, const Match &) = default;
};

/// \brief Aligns the old edition's sections with the new one's, both given in
/// reading order by their text keys.
///
/// A section whose text is unchanged is matched wherever it now stands; when
/// several sections share that text, the match that keeps the reading order
/// wins. A section whose text changed is matched only to a section standing
/// in the same place between the same unchanged neighbours, and only when
/// \a recognisable(oldIndex, newIndex) says it is still the same text. No new
/// section receives two old ones. The result has one Match per old section.
QList<Match> align(const QList<quint64> &before, const QList<quint64> &after,
                   const std::function<bool(int oldIndex, int newIndex)> &recognisable);

} // namespace sectionalignment
