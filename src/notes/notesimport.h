#pragma once

#include "bookdb/editionstore.h"
#include "notes/notescollection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

/// \brief Notes read back from a notes file, each placed beside the text it
/// was written beside, whatever edition of the book the file came from.
namespace notesimport {

/// The line that stands between a note already in the book and a different one imported beside it.
extern const QString ImportedMarker;

/// What importing notes will do, every entry of the file counted in exactly one group.
struct ImportPlan {
    /// The notes to store, by section ID.
    QMap<qint64, QString> toStore;
    /// Placed where the section had no note of its own.
    int added = 0;
    /// Kept beside a different note already in the book, after ImportedMarker.
    int keptBeside = 0;
    /// The same note (or one already holding it) was in the book: nothing to do.
    int alreadyThere = 0;
    /// Entries with nothing but blanks for a note.
    int empty = 0;
    /// Pages of the notes placed beside text corrected since they were written.
    QList<int> correctedPages;
    /// The highlights to store, each placed on its words in the book.
    QList<bookhighlights::Highlight> highlightsToStore;
    /// Highlights the book held already (the same section, words and colour): not added twice.
    int highlightsAlreadyThere = 0;
    /// Entries whose text is not in this book, and the highlights whose words
    /// are not: they go to a set-aside file, each entry once, as they were read
    /// (an entry whose note was placed goes without it).
    QList<notescollection::Entry> setAside;
    /// Of setAside, by index: the entries whose text stands in the book only
    /// in sections other entries of the file were placed in first.
    QList<int> setAsideRepeated;
    /// Lines of the file that were neither a heading nor a note's line.
    QList<int> unreadableLines;
};

/// The notes among entries set aside: entries with highlights alone are none.
int notesIn(const QList<notescollection::Entry> &entries);
/// The highlights among entries set aside.
int highlightsIn(const QList<notescollection::Entry> &entries);

/// \brief Plans importing \a file into a book whose sections are \a book.
///
/// An entry that names the text it was written beside goes to the section
/// with that text (in the file's order where several sections share it), or,
/// when that text was corrected, to the section that stands between the same
/// neighbours and still begins recognisably alike. An entry of an older file,
/// which names only its section's first words, goes to the section that begins
/// with them (its own ID deciding between several). Every other entry is set
/// aside. A note already in the book is never replaced: a different imported
/// one is kept beside it. \a beginning gives a section's first words by its
/// index in \a book, and is asked only for the sections that are compared.
///
/// An entry's highlights go to the section its note goes to, each on its
/// words there (bookhighlights::placeWords on the text \a body gives by the
/// book's index): where they stood, else nearest to it. A highlight the book
/// holds already on the same words in the same colour is not added again,
/// whatever its note. A highlight whose words are not in the section is set aside.
ImportPlan planImport(const editionstore::Sections &book, const std::function<QString(int index)> &beginning,
                      const std::function<QString(int index)> &body, const notescollection::FileNotes &file);

/// \brief The message that tells what an import did; \a setAsideFile names the
/// file that holds the notes set aside, when there are any.
QString importMessage(const QString &path, const ImportPlan &plan, const QString &setAsideFile);

/// A name for a file of notes set aside, in folder: "trevok-notes-set-aside-<date>.txt", not yet taken.
QString setAsideName(const QString &folder, const QDate &today);

/// \brief A set-aside file in \a folder that holds exactly \a entries under
/// \a intro, as writeSetAside writes them on whatever day: one a run of the
/// same work wrote before it was cut short. Empty when there is none.
QString sameSetAside(const QString &folder, const QList<notescollection::Entry> &entries, const QString &intro);

/// \brief Writes notes that found no place to a notes text file, which File >
/// Import Notes reads, each with the place of the text it was written beside;
/// false with the reason in *error.
bool writeSetAside(const QString &path, const QList<notescollection::Entry> &entries, const QDate &today,
                   const QString &intro, QString *error);

/// "page 5", "pages 5 and 7", "pages 5, 7 and 9": pages as a message lists them.
QString pagesText(QList<int> pages);

} // namespace notesimport
