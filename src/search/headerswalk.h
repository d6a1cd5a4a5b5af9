#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RecordSource;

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

/// \brief What a walk of the record source found for the headers index.
struct HeaderList {
    QStringList items;
    /// The ID of the section of each item, in the same order.
    QList<qint64> ids;
    /// A section could not be read: the list holds what came before it, and
    /// the record source has been returned to the whole book.
    bool failed = false;
    /// Another program holds the book locked: nothing could be listed, and nothing changed.
    bool locked = false;
    /// Why the list is short.
    QString error;
};

/// \brief Lists the sections from the current record onward, or from the first
/// record when \a fromFirst, up to HeaderLimit of them.
///
/// The sections are read in one piece without moving the current record, so
/// the page shown stays as it was. When a section cannot be read (a damaged
/// book), the list ends before it and the record source is returned to the
/// whole book at its first section.
HeaderList walkHeaders(RecordSource &source, bool fromFirst);

/// \brief The caption of the headers index for a list of \a count items.
QString headersCaption(bool queryMode, int count);
