#pragma once

#include "bookdb/bookhighlights.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Book;
class ReadingPlace;

/// The longest page text shown whole.
constexpr int PageTextLimit = 31500;

/// What follows a page text cut at PageTextLimit.
extern const QString TruncationWarning;

/// Where one section's text stands in a page's text.
struct PageSection {
    qint64 id = 0;
    int offset = 0;
    int length = 0;
    /// The section's note as read with the page; empty when it has none or it could not be read.
    QString note = {};
};

/// \brief A composed page: its text and the pages its caption names.
struct ComposedPage {
    QString text;
    int fromPage = 0; ///< page of the page's first section
    QString toPage; ///< page of the record at which composition stopped
    QVariant roman; ///< part label of the first section (null when it has none)
    /// The book could not be read (another program holds it locked): nothing was composed.
    bool locked = false;
    /// Why the page could not be read, or why sections were left out of it.
    QString error;
    /// Sections of the page that could not be read (a damaged file), left out of the text.
    QList<qint64> unreadable;
    /// The sections shown, in the order of the text.
    QList<PageSection> sections;
    /// The reader's highlights in those sections; none when they could not be read.
    QList<bookhighlights::Highlight> highlights;
};

/// \brief Composes the page that starts at the reader's place.
///
/// Takes the body of up to sectionsPerPage consecutive sections in reach, each
/// followed by CR LF CR LF, read in one piece, with the reader's highlights in them.
ComposedPage composePage(const Book &book, const ReadingPlace &place, int sectionsPerPage);

/// \brief What the reader says of sections left out of a page because they
/// could not be read: the pages they stand on (a page that could not be read
/// either is named by the section's ID), and the engine's reason.
QString unreadableSectionsMessage(const QList<std::optional<int>> &pages, const QList<qint64> &ids,
                                  const QString &reason);

/// A page text as the page pane shows it: whole, or cut with the warning.
QString limitPageText(const QString &text);

/// \brief The main window's caption for a page.
///
/// "The Trevokan - Section: Part One  pp.3-4"; one page number when the page
/// ends on the page it starts on, or while a query is shown.
QString pageCaption(int fromPage, const QString &toPage, const QVariant &roman, bool queryMode);

/// Offset of the first occurrence of the find text in the page, ignoring
/// case; -1 when there is none or the find text is shorter than two characters.
qsizetype highlightOffset(const QString &pageText, const QString &findText);
