#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Book;
class Keyset;
struct BookRow;

/// The most sections the headers index lists.
constexpr int HeaderLimit = 500;

/// \brief A section's first 70 characters (a CR LF pair counting two), each line
/// break in them shown as one blank, without the blanks at their ends.
QString sectionBeginning(const QString &body);

/// \brief One line of the headers index: " Page: 12  The first words of the section...".
///
/// The first 70 characters of the body (a CR LF pair counting two), each line
/// break in them shown as one blank, without the blanks at their ends, and
/// "..." whatever the body's length.
QString headerItem(int page, const QString &body);

/// \brief What a walk of the sections in reach found for the headers index.
struct HeaderList {
    QStringList items;
    /// The ID of the section of each item, in the same order.
    QList<qint64> ids;
    /// A section could not be read (the book is damaged, or went away beneath
    /// the reader): the list holds what came before it.
    bool failed = false;
    /// Another program holds the book locked: nothing could be listed, and nothing changed.
    bool locked = false;
    /// Why the list is short.
    QString error;
};

/// \brief Lists the sections in reach from position \a from onward, up to
/// HeaderLimit of them; \a first is the section at \a from when it was read
/// already (the page's first), ID 0 otherwise.
///
/// The sections are read in one piece. When a section cannot be read (a
/// damaged book), the list ends before it.
HeaderList walkHeaders(const Book &book, const Keyset &sections, qsizetype from, const BookRow &first);

/// \brief The caption of the headers index for a list of \a count items.
QString headersCaption(bool queryMode, int count);
