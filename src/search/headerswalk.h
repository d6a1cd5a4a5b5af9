#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RecordSource;

/// The most sections the headers index lists.
constexpr int HeaderLimit = 500;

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
};

/// \brief Lists the sections from the current record onward, or from the first
/// record when \a fromFirst, up to HeaderLimit of them.
///
/// The walk runs with ComposingPage and SuppressPartCombo set, so that its
/// moves compose no page and the part list ignores them, and it returns the
/// record source to the record it started on: the page shown stays as it was.
/// When a section cannot be read, both flags are cleared and the record source
/// is returned to the whole book at its first section.
HeaderList walkHeaders(RecordSource &source, bool fromFirst);

/// \brief The caption of the headers index for a list of \a count items.
QString headersCaption(bool queryMode, int count);
