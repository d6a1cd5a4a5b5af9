// A new edition of the installed book taken into the user's copy, and notes
// imported from a file: every note stands beside the text it was written
// beside, or is set aside, never beside another section's text; a crash or a
// lock is never taken for a new edition.
#include "bookdb/book.h"
#include "bookdb/bookhighlights.h"
#include "bookdb/bookschema.h"
#include "bookdb/booksource.h"
#include "bookdb/booktiming.h"
#include "bookdb/bookwriter.h"
#include "bookdb/editionstore.h"
#include "bookdb/sectionalignment.h"
#include "bookdb/sqlite.h"
#include "booklocation/editionupgrade.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"
#include "reader/readingplace.h"
#include "search/headerswalk.h"
#include "support/booksql.h"
#include "support/editions.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/helperprocess.h"
#include "support/logcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Fixed and handed to the calls that date their files, so that names and texts do not depend on
// the day of the run.
const QDate Today(2026, 12, 14);

/// Every note of a book file by section ID (blanks alone are none).
QMap<qint64, QString> notesIn(const QString &book)
{
    QMap<qint64, QString> notes;
    sqlite3 *raw = nullptr;
    // Read through plain SQLite and read-only, apart from the classes under test: looking at a
    // book cannot create it, change it or add a stamp.
    sqlite3_open_v2(book.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Declared before the statement and so destroyed after it; sqlite3_close() refuses a
    // connection that still has an unfinished statement.
    sqlite::DbHandle db(raw);
    sqlite::Statement select(raw, QStringLiteral("SELECT ID, note FROM tblMain WHERE note IS NOT NULL"));
    while (select.step())
        if (isNote(select.columnText(1)))
            notes.insert(select.columnInt(0), select.columnText(1));
    return notes;
}

/// The notes of every set-aside file in folder.
QStringList setAsideIn(const QString &folder)
{
    // Sorted at the end, so that the order of files and entries does not matter, but duplicates
    // stay: a note set aside twice shows up as a difference. An entry that holds highlights alone
    // adds its empty note, and a file that cannot be parsed adds nothing.
    QStringList notes;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("trevok-notes-set-aside-*.txt")})) {
        QString error;
        const auto read =
            notescollection::parseNotesText(QString::fromUtf8(fixture::readFile(QDir(folder).filePath(name))), &error);
        if (read)
            for (const notescollection::Entry &entry : read->entries)
                notes.append(entry.note);
    }
    notes.sort();
    return notes;
}

using bookhighlights::Colour;
using bookhighlights::Highlight;
using fixture::highlightOn;

/// The same highlight standing on words of another section's text, as a carried one does.
Highlight movedTo(Highlight highlight, const BookRow &row, const QString &words)
{
    // Colour and note stay as they were; only the place changes. The words must occur in the row's
    // text, where the first occurrence counts: indexOf() gives -1 otherwise, and the expected
    // highlight would then match no real one.
    highlight.sectionId = row.ID;
    highlight.start = int(row.body.indexOf(words));
    highlight.length = int(words.size());
    highlight.words = words;
    return highlight;
}

/// Stores highlights in a book file as the reader does, each in its own transaction.
bool addHighlights(const QString &book, const QList<Highlight> &highlights)
{
    // Stops at the first highlight that is refused. Those before it remain stored, since no
    // transaction spans the list.
    Book source;
    source.setDatabaseName(book);
    for (const Highlight &highlight : highlights)
        if (!source.addHighlight(highlight))
            return false;
    return true;
}

/// The entries of every set-aside file in folder.
QList<notescollection::Entry> setAsideEntriesIn(const QString &folder)
{
    // Unlike setAsideIn() this keeps whole entries in their order: files by name, as QDir lists
    // them, and entries as they stand in each. Tests may therefore pick them by position.
    QList<notescollection::Entry> entries;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("trevok-notes-set-aside-*.txt")})) {
        QString error;
        const auto read =
            notescollection::parseNotesText(QString::fromUtf8(fixture::readFile(QDir(folder).filePath(name))), &error);
        if (read)
            entries.append(read->entries);
    }
    return entries;
}

// Joins the highlights of all entries into one list, in the order of the entries, so that they can
// be compared without regard to the sections they were filed under.
QList<Highlight> highlightsOf(const QList<notescollection::Entry> &entries)
{
    QList<Highlight> highlights;
    for (const notescollection::Entry &entry : entries)
        highlights.append(entry.highlights);
    return highlights;
}

/// Plans importing a file's notes into the book at path, as File > Import Notes does.
notesimport::ImportPlan planImportInto(const QString &path, const notescollection::FileNotes &file)
{
    // Filled by opening or by reading, whichever fails. A book that cannot be read here means a
    // broken fixture, not a result to compare, so the whole test program ends with the reason.
    QString error;
    const editionstore::EditionFile book(path, false, &error);
    const std::optional<editionstore::Sections> sections = book.readSections(&error);
    if (!sections)
        qFatal("%s cannot be read: %s", qPrintable(path), qPrintable(error));
    const QStringList openings = book.openings();
    // Both callbacks are given a position in the list of sections, not a section ID: openings are
    // looked up by it directly, while a body is fetched through ids[index]. After a section is
    // inserted at the front, position 0 and ID 1 still agree, but in a book edited in place the
    // two drift apart once a section is removed.
    return notesimport::planImport(
        *sections, [&](int index) { return sectionBeginning(openings.value(index)); },
        [&](int index) { return book.body(sections->ids[index]).value_or(QString()); }, file);
}

/// How the new edition was made.
enum class MadeBy {
    BookTool, ///< numbered afresh in book order, as the book tool does: IDs shift
    SqlNoStamp, ///< text changed in place by another tool, the edition stamp dropped
    SqlStaleStamp, ///< the same, the old edition stamp left in
};

/// One section as an edit goes through the book, with what must happen to its note.
struct Tracked {
    // The note is held apart from the row because they part ways: the row goes into the new
    // edition without any note, and the note goes into what the test expects to find after the
    // upgrade.
    BookRow row;
    std::optional<QString> note;
    bool corrected = false;
};

/// An old edition with notes, a new one, and where every note must end.
struct EditionCase {
    // The old edition, with its notes still in the rows; "after" has none, as an installed book
    // brings no notes of its own.
    QList<BookRow> before;
    QList<BookRow> after;
    /// New section ID to the note it must hold.
    QMap<qint64, QString> notes;
    // Sorted by CaseBuilder::build(), to be compared with lists that the tests sort as well.
    QStringList setAside;
    // Counts noted sections only, as "corrected" does; the two together make the size of "notes".
    int unchanged = 0;
    int corrected = 0;
    MadeBy madeBy = MadeBy::BookTool;
};

/// Builds a case from an old edition and the edits that make the new one.
class CaseBuilder {
public:
    // Takes the old edition as it is, then moves each note out of its row. A note of blanks is
    // dropped at this point, so it is expected neither beside a section nor among those set aside.
    // The rows are cleared only after the notes have been copied.
    CaseBuilder(const QList<BookRow> &before, MadeBy madeBy)
    {
        m_case.before = before;
        m_case.madeBy = madeBy;
        for (const BookRow &row : before)
            m_sections.append({row, row.note && isNote(*row.note) ? row.note : std::nullopt, false});
        for (Tracked &section : m_sections)
            section.row.note.reset();
    }

    // The note is put on the expected list before its section goes. As with every edit here, the
    // index counts in the list as the edits so far have left it, not in the old edition.
    CaseBuilder &remove(int index)
    {
        setAside(m_sections[index]);
        m_sections.removeAt(index);
        return *this;
    }
    // A new section takes the page of the one it pushes back, or of the last one when it is added
    // at the end. Its ID 0 marks it as not yet numbered until build() gives it one.
    CaseBuilder &insert(int index, const QString &body)
    {
        const int page = m_sections[qMin(index, int(m_sections.size()) - 1)].row.page;
        m_sections.insert(index, {fixture::row(0, page, body), std::nullopt, false});
        return *this;
    }
    // Replaces the first occurrence only, wherever in the text that is. The section keeps its
    // note, which must therefore follow it. "from" has to occur: without it indexOf() would give
    // -1, and the assertion that catches this is gone from release builds.
    CaseBuilder &correct(int index, const QString &from, const QString &to)
    {
        Tracked &section = m_sections[index];
        Q_ASSERT(section.row.body.contains(from));
        section.row.body.replace(section.row.body.indexOf(from), from.size(), to);
        section.corrected = true;
        return *this;
    }
    // ID, page and heading stay, so the changed text alone can tell that the note no longer
    // belongs here.
    CaseBuilder &rewrite(int index, const QString &body)
    {
        setAside(m_sections[index]);
        m_sections[index].row.body = body;
        return *this;
    }

    // Numbers the new sections and works out where each note must end. To be called once per
    // builder: a second call would append all sections to "after" again.
    EditionCase build()
    {
        // Starts from the highest ID of the old edition, before removals, so a section added in
        // place gets a number that no old section had. With old IDs 1 to 10 the first addition
        // becomes 11 even if 10 was removed.
        qint64 next = 0;
        for (const BookRow &row : m_case.before)
            next = qMax(next, row.ID);
        for (qsizetype i = 0; i < m_sections.size(); ++i) {
            Tracked &section = m_sections[i];
            // The book tool numbers by position, so one section added in front shifts all the
            // others and an old ID now names another text. The SQL edits keep the old IDs and
            // number only what is new.
            if (m_case.madeBy == MadeBy::BookTool)
                section.row.ID = i + 1;
            else if (section.row.ID == 0)
                section.row.ID = ++next;
            m_case.after.append(section.row);
            if (!section.note)
                continue;
            m_case.notes.insert(section.row.ID, *section.note);
            ++(section.corrected ? m_case.corrected : m_case.unchanged);
        }
        m_case.setAside.sort();
        return m_case;
    }

private:
    // Forgets the note once it is listed, so that a section rewritten and later removed is counted
    // once. A section without a note adds nothing.
    void setAside(Tracked &section)
    {
        if (section.note)
            m_case.setAside.append(*section.note);
        section.note.reset();
    }

    QList<Tracked> m_sections;
    EditionCase m_case;
};

/// The shipped book's sections, as the book tool reads its source text.
QList<BookRow> shippedBook()
{
    // Parsed at the first call and kept for the rest of the run, since each case asks for it, even
    // those built on a small book. Callers get a copy that shares its data until they write to it.
    static const QList<BookRow> rows = [] {
        QList<BookRow> read;
        readBookSourceFile(QStringLiteral(TREVOK_SOURCE_TEXT), &read);
        return read;
    }();
    return rows;
}

/// The shipped book with notes the way a reader keeps them, one of a single character among them.
QList<BookRow> shippedBookWithNotes()
{
    QList<BookRow> rows = shippedBook();
    // Indices, each one less than the number in its note. They lie where the cases cut: 41, 300,
    // 899 and 1200 are removed, corrected or rewritten, and neighbours such as 40, 299 and 301
    // show that a note does not slip to the section next door.
    for (int i : {0, 40, 41, 299, 300, 301, 700, 899, 1200, 1499})
        rows[i].note = QStringLiteral("My note on section %1:\r\nit moved me.").arg(i + 1);
    // The shortest notes there are, one in ASCII and one not, must be carried like the others. The
    // blank on 502 is no note, which leaves twelve in all.
    rows[500].note = QStringLiteral("?");
    rows[501].note = QStringLiteral("★");
    rows[502].note = QStringLiteral(" "); // cleared
    return rows;
}

/// A word of a section's text that the edits below correct: its fifth.
QString fifthWord(const QString &body) { return body.split(u' ').value(4); }

/// A book of sections made of the same few words, so that texts differ only in their order.
QList<BookRow> fewWordsBook()
{
    // Five words in 14 places for each of 40 sections: any two sections share nearly their whole
    // vocabulary, so an alignment that only counted common words would mix them up.
    const QStringList words{QStringLiteral("light"), QStringLiteral("unity"), QStringLiteral("peace"),
                            QStringLiteral("song"), QStringLiteral("path")};
    QList<BookRow> rows;
    // A fixed seed and arithmetic that wraps at 32 bits give the same book on every run and at
    // every call; editionCase() builds it twice and relies on the two being equal.
    quint32 seed = 7;
    for (int id = 1; id <= 40; ++id) {
        QStringList text;
        for (int w = 0; w < 14; ++w) {
            seed = seed * 1103515245 + 12345;
            // Takes the high bits, since the lowest bits of such a generator repeat after a few
            // steps.
            text.append(words[(seed >> 16) % words.size()]);
        }
        rows.append(fixture::row(id, 3 + id / 4, text.join(u' ') + u'.'));
        // Every third section is noted: 3, 6 and so on to 39, thirteen notes.
        if (id % 3 == 0)
            rows.last().note = QStringLiteral("Few words, note %1.").arg(id);
    }
    return rows;
}

/// A book in which two sections share their text, each with a note of its own.
QList<BookRow> twinsBook()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 10; ++id)
        rows.append(fixture::row(id, 3 + id, QStringLiteral("Section %1 tells of the garden and its keeper.").arg(id)));
    // IDs 4 and 7 now have equal texts and different notes, so text alone cannot say which note
    // belongs to which; their order among the other sections has to decide.
    rows[3].body = rows[6].body = QStringLiteral("Blessed is the one who tends the lamp.");
    rows[3].note = QStringLiteral("The first of the twins.");
    rows[6].note = QStringLiteral("The second of the twins.");
    rows[8].note = QStringLiteral("After the twins.");
    return rows;
}

// Makes the edits that belong to a row of CaseNames. Names are compared literally, and one that
// matches none of the first four falls through to the book of few words, so a name changed here
// must be changed in that list too.
EditionCase editionCase(const QString &name)
{
    const QList<BookRow> shipped = shippedBookWithNotes();
    if (name == QLatin1String("book tool: sections inserted and removed, one corrected, one rewritten")) {
        // Of the twelve notes, those at 899 and 1200 are set aside, the one at 300 is corrected
        // and nine are unchanged. The section at 120 had none, so its removal sets nothing aside.
        CaseBuilder edit(shipped, MadeBy::BookTool);
        // From the end backwards, so that each index names the section of the old edition.
        edit.insert(1400, QStringLiteral("A new passage near the end."))
            .remove(1200)
            .rewrite(899, QStringLiteral("This section was written anew and says something else entirely."))
            .insert(750, QStringLiteral("A passage added in the middle."))
            .correct(300, fifthWord(shipped[300].body), QStringLiteral("corrected"))
            .remove(120)
            .insert(41, QStringLiteral("A passage between two noted sections."))
            .insert(5, QStringLiteral("A passage added near the start."));
        // Traced for the corrected section at index 300: the additions at 5 and 41 push it back
        // twice and the removal at 120 pulls it forward once, so it ends at index 301 with ID 302.
        // The noted neighbours at 40 and 41 become 42 and 44, with the new passage as 43 between
        // them.
        return edit.build();
    }
    if (name == QLatin1String("plain SQL edit, no stamp") || name == QLatin1String("plain SQL edit, stale stamp")) {
        CaseBuilder edit(shipped, name.contains(QLatin1String("stale")) ? MadeBy::SqlStaleStamp : MadeBy::SqlNoStamp);
        // IDs stay as they were, and the appendix gets the next free one. The notes at 899 and 41
        // are set aside although ID 900 still exists: carrying notes over by ID would put that one
        // beside a text it was not written for.
        edit.insert(1500, QStringLiteral("An appendix."))
            .rewrite(899, QStringLiteral("Rewritten by hand."))
            .correct(300, fifthWord(shipped[300].body), QStringLiteral("corrected"))
            .remove(41);
        return edit.build();
    }
    if (name == QLatin1String("two sections with the same text")) {
        CaseBuilder edit(twinsBook(), MadeBy::BookTool);
        // Takes away the section between the twins and adds one near the start. The first twin
        // moves from ID 4 to 5, the second goes back and forth and stays 7, and the noted section
        // after them stays 9. All three notes must be kept, each with its own twin.
        edit.remove(5).insert(1, QStringLiteral("An opening added."));
        return edit.build();
    }
    // Indices 26 and 2 are the noted sections 27 and 3, so two notes are set aside, one of the
    // remaining eleven is corrected and ten are unchanged.
    CaseBuilder edit(fewWordsBook(), MadeBy::BookTool);
    const QList<BookRow> few = fewWordsBook();
    // The corrected word is replaced by another of the same five. Where it is already "song" it
    // becomes "path", as the text would otherwise stay the same and the section would wrongly be
    // expected as corrected.
    const QString first = few[17].body.section(u' ', 0, 0);
    edit.remove(26)
        .correct(17, first, first == QLatin1String("song") ? QStringLiteral("path") : QStringLiteral("song"))
        .insert(8, QStringLiteral("unity peace song light path light."))
        .remove(2);
    return edit.build();
}

/// Writes a case's new edition to path as its tool would have made it.
bool writeNewEdition(const EditionCase &edition, const QString &path)
{
    // The book is written complete with its stamp first; the two SQL cases then spoil the stamp,
    // so that the text and what the stamp says about it no longer agree.
    if (!fixture::writeBook(path, edition.after))
        return false;
    if (edition.madeBy == MadeBy::SqlNoStamp)
        return fixture::runSql(path, QStringLiteral("DELETE FROM tblEdition"));
    // The stamp is worked out from the old edition's sections. Whoever compares stamps alone would
    // find the old edition installed and miss the new text.
    if (edition.madeBy == MadeBy::SqlStaleStamp)
        return fixture::runSql(path,
                               QStringLiteral("UPDATE tblEdition SET edition = '%1'").arg(bookEdition(edition.before)));
    return true;
}

// Shared by the upgrade and the import tests, so both must place the same notes in the same way.
// The names double as row tags and as keys for editionCase().
const QStringList CaseNames{
    QStringLiteral("book tool: sections inserted and removed, one corrected, one rewritten"),
    QStringLiteral("plain SQL edit, no stamp"),
    QStringLiteral("plain SQL edit, stale stamp"),
    QStringLiteral("two sections with the same text"),
    QStringLiteral("sections made of the same few words"),
};

} // namespace

// init() runs before every row of every test and gives it a folder tree of its own, with the
// second edition installed and the first as the user's copy. Tests that need other books write
// over these. The paths are members because the slots cannot pass them on, so they hold only for
// the row that is running.
class TestEdition : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_installed;
    QString m_userFolder;
    QString m_copy;

    void useFolders(const QString &root)
    {
        // Starts from nothing, since several tests list the user's folder and take every file
        // there for a product of the upgrade.
        QDir(root).removeRecursively();
        m_installed = root + QStringLiteral("/system/trevok/trevok.mdb");
        m_userFolder = root + QStringLiteral("/data/trevok");
        m_copy = m_userFolder + QStringLiteral("/trevok.mdb");
        QVERIFY(QDir().mkpath(QFileInfo(m_installed).path()) && QDir().mkpath(m_userFolder));
    }

private Q_SLOTS:
    void init()
    {
        // Function name and row tag together make the folder, with blanks turned into dashes. For
        // a test without rows the tag is null, which reads as empty.
        useFolders(m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                                  + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        QVERIFY(fixture::writeBook(m_installed, fixture::secondEdition()));
        QVERIFY(fixture::writeBook(m_copy, fixture::firstEdition()));
    }

    void everyNoteStandsBesideItsTextOrIsSetAside_data()
    {
        QTest::addColumn<QString>("name");
        // The name goes in as an argument and not as the format, so a percent sign in it would do
        // no harm.
        for (const QString &name : CaseNames)
            QTest::addRow("%s", qPrintable(name)) << name;
    }

    void everyNoteStandsBesideItsTextOrIsSetAside()
    {
        QFETCH(QString, name);
        const EditionCase edition = editionCase(name);
        QVERIFY(fixture::writeBook(m_copy, edition.before));
        QVERIFY(writeNewEdition(edition, m_installed));
        // In the case with the stale stamp the installed book still names the old edition, so
        // check() must not take the stamp at its word.
        QCOMPARE(editionupgrade::check(m_installed, m_copy).edition, editionupgrade::Edition::New);

        // Must exist before the upgrade runs, so that the message about notes set aside is caught.
        const LogCapture log;
        const editionupgrade::Result result = editionupgrade::upgrade(m_installed, m_copy, {}, Today);
        QVERIFY2(result.upgraded, qPrintable(result.error));
        // The whole map is compared: a note beside the wrong section fails just as a lost or an
        // extra one does.
        QCOMPARE(notesIn(m_copy), edition.notes);
        QCOMPARE(setAsideIn(m_userFolder), edition.setAside);
        // Notes set aside are logged once, with how many and where.
        QCOMPARE(log.messages().size(), edition.setAside.isEmpty() ? 0 : 1);
        if (!edition.setAside.isEmpty())
            QVERIFY2(log.messages().constFirst().contains(QString::number(edition.setAside.size()))
                         && log.messages().constFirst().contains(result.setAsideFile),
                     qPrintable(log.messages().constFirst()));
        // The counts must tell the same story as the files. In the first case that is nine
        // unchanged, one corrected page and two set aside.
        QCOMPARE(result.unchanged, edition.unchanged);
        QCOMPARE(result.correctedPages.size(), edition.corrected);
        QCOMPARE(result.setAside, edition.setAside.size());
        const editionupgrade::Message message = editionupgrade::resultMessage(result);
        const qsizetype aside = edition.setAside.size();
        QCOMPARE(message.counts,
                 QStringList{QStringLiteral("Notes: %1 kept, %2 set aside.")
                                 .arg(edition.notes.size())
                                 .arg(aside ? QString::number(aside) : QStringLiteral("none"))});
        // One note "stands", several "stand". The sentence is looked for only where there are
        // unchanged notes to speak of.
        if (edition.unchanged > 0)
            QVERIFY2(
                message.details.contains(
                    QStringLiteral(" stand%1 beside ").arg(edition.unchanged == 1 ? QStringLiteral("s") : QString())),
                qPrintable(message.details));
        if (aside > 0)
            QVERIFY(message.details.contains(
                QStringLiteral("%1 could not be placed")
                    .arg(aside == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(aside))));
        QCOMPARE(message.remarks.size(), aside > 0 ? 1 : 0);
        // A reader who never highlighted hears nothing of highlights.
        QVERIFY(!message.text().contains(QStringLiteral("ighlight")));
        QVERIFY(!message.details.contains(QStringLiteral("ighlight")));
        QVERIFY(fixture::readHighlights(m_copy).isEmpty());
        // Taken once: the next start finds the same text, and from then on looks at no text at all.
        QVERIFY(editionupgrade::unchangedSinceLastLook(m_installed, m_copy));
        // Asked second, so that unchangedSinceLastLook() above has to be satisfied by what
        // upgrade() itself recorded, before check() has looked at either book.
        QCOMPARE(editionupgrade::check(m_installed, m_copy).edition, editionupgrade::Edition::Same);
    }

    // QTest pairs a test with its rows by name, so the same table is filled again under this
    // test's name.
    void importPlacesEveryNoteBesideItsTextOrSetsItAside_data() { everyNoteStandsBesideItsTextOrIsSetAside_data(); }

    void importPlacesEveryNoteBesideItsTextOrSetsItAside()
    {
        QFETCH(QString, name);
        const EditionCase edition = editionCase(name);
        // The notes exported from the old edition...
        QVERIFY(fixture::writeBook(m_copy, edition.before));
        Book old;
        old.setDatabaseName(m_copy);
        QVERIFY(old.open());
        const notescollection::Read exported = notescollection::readNotes(old);
        QVERIFY(exported.error.isEmpty());
        QString error;
        const auto file = notescollection::parseNotesText(notescollection::notesText(exported.entries, Today), &error);
        QVERIFY(file);
        // The trip through the text format must lose nothing; otherwise a note placed wrongly
        // below could be the file's doing and not the plan's.
        QCOMPARE(file->entries, exported.entries);
        old.close();

        // ... imported into the new one, which has none.
        QVERIFY(writeNewEdition(edition, m_installed));
        const notesimport::ImportPlan plan = planImportInto(m_installed, *file);

        // The target has no notes, so nothing is merged and the plan must hold exactly what the
        // upgrade would have carried to the same IDs.
        QCOMPARE(plan.toStore, edition.notes);
        QStringList setAside;
        for (const notescollection::Entry &entry : plan.setAside)
            setAside.append(entry.note);
        setAside.sort();
        QCOMPARE(setAside, edition.setAside);
        // An import counts a note beside corrected text as added too, so both kinds add up here;
        // the corrected ones are also listed by page in the next check.
        QCOMPARE(plan.added, edition.unchanged + edition.corrected);
        QCOMPARE(plan.correctedPages.size(), edition.corrected);
        QVERIFY(plan.unreadableLines.isEmpty());
    }

    void anOlderNotesFileIsPlacedByItsSectionsFirstWords()
    {
        // A file written before notes named their text: the first words decide, the ID only between equals.
        const QByteArray older = "The Trevokan: notes, as of 1 December 2026\r\n\r\n"
                                 "Section 2, page 3: Unity is the work of many hands joined in one purpose....\r\n"
                                 "    Many hands.\r\n\r\n"
                                 "Section 5, page 6: A word of justice spoken in the market outweighs a house of "
                                 "gold....\r\n    Justice.\r\n";
        QString error;
        const auto file = notescollection::parseNotesText(QString::fromUtf8(older), &error);
        QVERIFY(file);
        QList<BookRow> shifted = fixture::firstEdition();
        // One section in front moves all the others up by one: the file's sections 2 and 5 are now
        // 3 and 6. Going by the numbers in the file would put both notes beside the wrong text.
        shifted.prepend(fixture::row(0, 3, QStringLiteral("A new opening.")));
        for (int i = 0; i < shifted.size(); ++i) {
            shifted[i].ID = i + 1;
            // Cleared so that the imported notes find empty places and are stored as they are, not
            // joined to notes already there.
            shifted[i].note.reset();
        }
        QVERIFY(fixture::writeBook(m_installed, shifted));
        const notesimport::ImportPlan plan = planImportInto(m_installed, *file);
        QCOMPARE(plan.toStore,
                 (QMap<qint64, QString>{{3, QStringLiteral("Many hands.")}, {6, QStringLiteral("Justice.")}}));
    }

    void everyEntryOfAFileIsCountedOnce()
    {
        // Five entries, each odd in its own way: number 0 with good first words, a number too
        // large for 64 bits with unknown words, a negative number with no words, one good note,
        // and one that holds only blanks. The line that belongs to none of them is the eleventh.
        const QByteArray text = "The Trevokan: notes, as of 1 December 2026\r\n\r\n"
                                "Section 0, page 3: Unity is the work of many hands joined in one purpose....\r\n"
                                "    Placed by its words, whatever its number.\r\n\r\n"
                                "Section 99999999999999999999, page 3: Nowhere in this book....\r\n"
                                "    Set aside.\r\n\r\n"
                                "Section -5, page 3: \r\n"
                                "    Empty words.\r\n"
                                "This line is no part of any note.\r\n"
                                "Section 6, page 7: The second part opens with a song of morning....\r\n"
                                "    x\r\n"
                                "Section 6, page 7: The second part opens with a song of morning....\r\n"
                                "    \r\n";
        QString error;
        const auto file = notescollection::parseNotesText(QString::fromUtf8(text), &error);
        QVERIFY(file);
        QCOMPARE(file->entries.size(), 5);
        // A stray line is reported by its number, counted from 1 with blank lines included, and
        // does not end up in the note above it.
        QCOMPARE(file->unreadableLines, QList<int>{11});
        QCOMPARE(file->entries[2].note, QStringLiteral("Empty words."));

        QList<BookRow> rows = fixture::firstEdition();
        rows[5].note = QStringLiteral("y"); // one character is a note of the reader's
        QVERIFY(fixture::writeBook(m_installed, rows));
        const notesimport::ImportPlan plan = planImportInto(m_installed, *file);
        // The five entries divide as two kept beside a note, two set aside and one empty. Each
        // must land in one group only, or the message would not add up to what the file holds.
        QCOMPARE(plan.keptBeside + plan.alreadyThere + plan.added, 2);
        QCOMPARE(plan.keptBeside, 2); // beside "On unity: many hands." and beside "y"
        QCOMPARE(plan.setAside.size(), 2);
        QCOMPARE(plan.empty, 1);
        // The reader's own note stays first, and the marker shows where the imported text begins.
        QCOMPARE(plan.toStore.value(6),
                 QStringLiteral("y\r\n\r\n") + notesimport::ImportedMarker + QStringLiteral("\r\nx"));
        const QString message =
            notesimport::importMessage(QStringLiteral("notes.txt"), plan, QStringLiteral("aside.txt"));
        QVERIFY(message.contains(QStringLiteral("2 kept beside")));
        QVERIFY(message.contains(QStringLiteral("2 set aside")));
        QVERIFY(message.contains(QStringLiteral("1 left out: they hold no text.")));
        QVERIFY(message.contains(QStringLiteral("(line 11)")));
    }

    void highlightsFollowTheirWordsIntoARenumberedEdition()
    {
        // Where each section goes: 1 to 3, 2 to 4, 3 to 5, 4 to 6 and 5 to 2, while 6 is gone. The
        // order changes as well as the numbers, so neither an ID nor a fixed shift can find a
        // highlight's words again.
        const QList<BookRow> before{
            fixture::row(1, 3, QStringLiteral("Part One"),
                         QStringLiteral("The lamp is lit at evening and its light falls on every face.")),
            fixture::row(2, 3, QStringLiteral("Unity is the work of many\r\nhands joined in one purpose.")),
            fixture::row(3, 4, QStringLiteral("Patience is a garden that the seasons tend, and the gardener waits.")),
            fixture::row(4, 5, QStringLiteral("The traveller asked the way, and the shepherd pointed to the hills.")),
            fixture::row(5, 6, QStringLiteral("A word of justice spoken in the market outweighs a house of gold.")),
            fixture::row(6, 7, QStringLiteral("Part Two"),
                         QStringLiteral("The second part opens with a song of morning.")),
        };
        QList<BookRow> withNotes = before;
        withNotes[2].note = QStringLiteral("Patience, my garden.");
        withNotes[5].note = QStringLiteral("A morning song.");
        // Numbered afresh: a preface before everything, justice moved up, a line break now a blank, one word
        // corrected before a highlight's words, the last section gone.
        const QList<BookRow> after{
            fixture::row(1, 2, QStringLiteral("A preface, added before everything.")),
            fixture::row(2, 3, before[4].body),
            fixture::row(3, 3, QStringLiteral("Part One"), before[0].body),
            fixture::row(4, 3, QStringLiteral("Unity is the work of many hands joined in one purpose.")),
            fixture::row(5, 4, QStringLiteral("Patience is a garden which the seasons tend, and the gardener waits.")),
            fixture::row(6, 5, before[3].body),
        };
        // The marked words run across a line break that becomes a blank, so they shrink from 11
        // characters to 10; start, length and words must all be taken from the new text.
        const Highlight hands =
            highlightOn(before[1], QStringLiteral("many\r\nhands"), Colour::Yellow, QStringLiteral("One purpose."));
        const Highlight gold = highlightOn(before[4], QStringLiteral("house of gold"), Colour::Green);
        // Stands after the corrected word. "which" is one letter longer than "that", so the old
        // offset would mark the text one character too early.
        const Highlight waits = highlightOn(before[2], QStringLiteral("the gardener waits"), Colour::Pink,
                                            QStringLiteral("\"Waits\" [sic]"));
        // Covers the corrected word itself. Its section lives on and keeps its note, but these
        // words are gone, so the highlight is set aside alone.
        const Highlight editedAway = highlightOn(before[2], QStringLiteral("garden that the seasons"), Colour::Blue);
        const Highlight song =
            highlightOn(before[5], QStringLiteral("a song of morning"), Colour::Yellow, QStringLiteral("Dawn."));
        QVERIFY(fixture::writeBook(m_copy, withNotes));
        QVERIFY(addHighlights(m_copy, {hands, gold, waits, editedAway, song}));
        QVERIFY(fixture::writeBook(m_installed, after));
        // Whatever an installed book holds of highlights is none of the reader's.
        QVERIFY(addHighlights(m_installed, {highlightOn(after[0], QStringLiteral("preface"), Colour::Blue)}));

        const editionupgrade::Result result = editionupgrade::upgrade(m_installed, m_copy, {}, Today);
        QVERIFY2(result.upgraded, qPrintable(result.error));
        // Listed by new section, 2, 4 and 5, not in the order they were stored. The mark from the
        // installed book's preface must not be among them.
        QCOMPARE(fixture::readHighlights(m_copy),
                 (QList<Highlight>{movedTo(gold, after[1], QStringLiteral("house of gold")),
                                   movedTo(hands, after[3], QStringLiteral("many hands")),
                                   movedTo(waits, after[4], QStringLiteral("the gardener waits"))}));
        QCOMPARE(notesIn(m_copy), (QMap<qint64, QString>{{5, QStringLiteral("Patience, my garden.")}}));
        QCOMPARE(result.highlightsCarried, 3);
        QCOMPARE(result.highlightsSetAside, 2);
        const editionupgrade::Message message = editionupgrade::resultMessage(result);
        QCOMPARE(message.counts,
                 (QStringList{QStringLiteral("Notes: 1 kept, 1 set aside."),
                              QStringLiteral("Highlights: 3 kept, 2 set aside.")}));
        // Notes and highlights are added up in this line: one note and two highlights make the
        // three.
        QCOMPARE(message.remarks,
                 QStringList{QStringLiteral("The 3 set aside are kept in %1, beside your copy; File > Import Notes "
                                            "places them again if their text comes back.")
                                 .arg(QFileInfo(result.setAsideFile).fileName())});
        QVERIFY2(message.details.contains(QStringLiteral("3 highlights stay on their words in this edition. 2 "
                                                         "highlights could not be placed: their words, or the text "
                                                         "they stood in, are no longer in the book.")),
                 qPrintable(message.details));
        QVERIFY(message.details.contains(QStringLiteral("1 note could not be placed: the text it was written beside")));
        // Both kinds go into the same file, so its path is given once and not after each sentence.
        QCOMPARE(message.details.count(result.setAsideFile), 1);

        // Set aside each under its section, once: the edited words without the note that went on, the gone
        // section's words with its note.
        const QList<notescollection::Entry> aside = setAsideEntriesIn(m_userFolder);
        QCOMPARE(aside.size(), 2);
        QCOMPARE(aside[0].note, QString());
        QCOMPARE(aside[0].highlights, QList<Highlight>{editedAway});
        QCOMPARE(aside[1].note, QStringLiteral("A morning song."));
        QCOMPARE(aside[1].highlights, QList<Highlight>{song});
        // Each with the sentence it stood in, which the new edition no longer has.
        QCOMPARE(notescollection::sentenceOf(aside[0], editedAway),
                 QStringLiteral("Patience is a \u00ABgarden that the seasons\u00BB tend, and the gardener waits."));
        QCOMPARE(notescollection::sentenceOf(aside[1], song),
                 QStringLiteral("The second part opens with \u00ABa song of morning\u00BB."));

        // Import Notes reads them back: onto their words in the old edition, once; set aside again in the new one.
        QString error;
        // Put together from the user's folder and the bare file name, so this also shows that the
        // file lies beside the copy.
        const auto file = notescollection::readNotesFile(
            QDir(m_userFolder).filePath(QFileInfo(result.setAsideFile).fileName()), &error);
        QVERIFY2(file, qPrintable(error));
        const QString oldEdition = m_dir.filePath(QStringLiteral("old-edition.mdb"));
        QVERIFY(fixture::writeBook(oldEdition, before));
        // The old edition is written without notes or highlights here, so everything set aside
        // finds its place and is stored.
        const notesimport::ImportPlan intoOld = planImportInto(oldEdition, *file);
        QCOMPARE(intoOld.highlightsToStore, (QList<Highlight>{editedAway, song}));
        QCOMPARE(intoOld.toStore, (QMap<qint64, QString>{{6, QStringLiteral("A morning song.")}}));
        // The backup is the reader's copy as it was before the upgrade, with both highlights and
        // the note still in it. Importing must see that and store nothing a second time.
        const notesimport::ImportPlan intoBackup = planImportInto(result.backup, *file);
        QVERIFY(intoBackup.highlightsToStore.isEmpty());
        QCOMPARE(intoBackup.highlightsAlreadyThere, 2);
        QCOMPARE(intoBackup.alreadyThere, 1);
        const notesimport::ImportPlan intoNew = planImportInto(m_copy, *file);
        QVERIFY(intoNew.highlightsToStore.isEmpty() && intoNew.toStore.isEmpty());
        // Two entries are set aside but only one has a note, so notes and highlights are counted
        // apart from the number of entries.
        QCOMPARE(notesimport::notesIn(intoNew.setAside), 1);
        QCOMPARE(notesimport::highlightsIn(intoNew.setAside), 2);
        QVERIFY(notesimport::importMessage(QStringLiteral("aside.txt"), intoNew, QStringLiteral("again.txt"))
                    .contains(QStringLiteral("1 set aside: the text it was written beside is not in this book.\r\n2 "
                                             "highlights set aside: their words are not in this book. They are kept "
                                             "in\r\nagain.txt")));
    }

    void theMessageTellsInAFewLinesWhatWasKeptAndSetAside_data()
    {
        // The lists are read by position in the test below, in the order given beside each column.
        QTest::addColumn<QList<int>>("notes"); // unchanged, corrected, set aside
        QTest::addColumn<QList<int>>("highlights"); // carried, set aside
        QTest::addColumn<QList<int>>("bookmarks"); // kept, gone
        QTest::addColumn<QString>("text");
        // Paragraphs that must stand in the details word for word. The list need not be complete:
        // some rows leave out the backup, which the test checks for each row anyway.
        QTest::addColumn<QStringList>("told"); // in the details
        const QString heading = QStringLiteral("A new edition of the book is installed, and your copy now holds it.");
        const QString backup = QStringLiteral("Your copy as it was is kept as\r\n/home/r/trevok-2026-12-14.mdb");
        const QString path = QStringLiteral("Set aside in\r\n/home/r/trevok-notes-set-aside-2026-12-14.txt");
        QTest::addRow("nothing at all") << QList<int>{0, 0, 0} << QList<int>{0, 0} << QList<int>{0, 0}
                                        << heading + "\r\n\r\nYou had no notes or highlights to carry over."
                                        << QStringList{backup};
        // Unchanged and corrected notes together make the 4 kept. Page 4 is where the test starts
        // numbering its corrected pages.
        QTest::addRow("nothing set aside")
            << QList<int>{3, 1, 0} << QList<int>{1, 0} << QList<int>{2, 0}
            << heading
                + "\r\n\r\nNotes: 4 kept, none set aside.\r\nHighlights: 1 kept, none set aside.\r\n"
                  "Bookmarks: 2 kept."
            << QStringList{"3 notes stand beside their text, unchanged in this edition. The note on page 4 now "
                           "stands beside text that was corrected in this edition.",
                           "1 highlight stays on its words in this edition.", backup};
        QTest::addRow("one note set aside")
            << QList<int>{1, 0, 1} << QList<int>{0, 0} << QList<int>{0, 0}
            << heading
                + "\r\n\r\nNotes: 1 kept, 1 set aside.\r\n\r\nThe one set aside is kept in "
                  "trevok-notes-set-aside-2026-12-14.txt, beside your copy; File > Import Notes places it "
                  "again if its text comes back."
            << QStringList{"1 note stands beside its text, unchanged in this edition. 1 note could not be placed: "
                           "the text it was written beside is no longer in the book, or has changed beyond "
                           "recognition.",
                           path, backup};
        QTest::addRow("notes set aside")
            << QList<int>{0, 2, 2} << QList<int>{0, 0} << QList<int>{0, 0}
            << heading
                + "\r\n\r\nNotes: 2 kept, 2 set aside.\r\n\r\nThe 2 set aside are kept in "
                  "trevok-notes-set-aside-2026-12-14.txt, beside your copy; File > Import Notes places them "
                  "again if their text comes back."
            << QStringList{"The notes on pages 4 and 5 now stand beside text that was corrected in this edition. 2 "
                           "notes could not be placed: the text they were written beside is no longer in the book, "
                           "or has changed beyond recognition.",
                           path};
        // Without any notes the line still appears, as "none to carry over", because there are
        // highlights to report; only when there is nothing at all does one sentence replace the
        // counts.
        QTest::addRow("highlights only set aside")
            << QList<int>{0, 0, 0} << QList<int>{1, 2} << QList<int>{0, 0}
            << heading
                + "\r\n\r\nNotes: none to carry over.\r\nHighlights: 1 kept, 2 set aside.\r\n\r\nThe 2 set "
                  "aside are kept in trevok-notes-set-aside-2026-12-14.txt, beside your copy; File > Import "
                  "Notes places them again if their text comes back."
            << QStringList{"1 highlight stays on its words in this edition. 2 highlights could not be placed: their "
                           "words, or the text they stood in, are no longer in the book.",
                           path};
        QTest::addRow("one highlight set aside, notes kept")
            << QList<int>{2, 0, 0} << QList<int>{0, 1} << QList<int>{0, 0}
            << heading
                + "\r\n\r\nNotes: 2 kept, none set aside.\r\nHighlights: 0 kept, 1 set aside.\r\n\r\nThe one "
                  "set aside is kept in trevok-notes-set-aside-2026-12-14.txt, beside your copy; File > "
                  "Import Notes places it again if its text comes back."
            << QStringList{"1 highlight could not be placed: its words, or the text they stood in, are no longer "
                           "in the book.",
                           path};
        // One note and one highlight are told together as "The 2 set aside", with "them" and
        // "their" to match, although each line above speaks of 1.
        QTest::addRow("a note and a highlight set aside, one bookmark gone")
            << QList<int>{3, 1, 1} << QList<int>{3, 1} << QList<int>{2, 1}
            << heading
                + "\r\n\r\nNotes: 4 kept, 1 set aside.\r\nHighlights: 3 kept, 1 set aside.\r\nBookmarks: 2 "
                  "kept; 1 of your bookmarks needs a new place, marked \"(text gone)\" in the BookMark menu."
                  "\r\n\r\nThe 2 set aside are kept in trevok-notes-set-aside-2026-12-14.txt, beside your "
                  "copy; File > Import Notes places them again if their text comes back."
            << QStringList{"The bookmark whose section's text is no longer in the book: \u201CBookmark 1\u201D (page "
                           "7). Add it again where it now belongs, and clear it under BookMark > Edit/Remove "
                           "BookMarks.",
                           path, backup};
        QTest::addRow("two bookmarks gone, none kept")
            << QList<int>{1, 0, 0} << QList<int>{0, 0} << QList<int>{0, 2}
            << heading
                + "\r\n\r\nNotes: 1 kept, none set aside.\r\nBookmarks: 0 kept; 2 of your bookmarks need a "
                  "new place, marked \"(text gone)\" in the BookMark menu."
            << QStringList{"The bookmarks whose sections' text is no longer in the book: \u201CBookmark 1\u201D (page "
                           "7), \u201CBookmark 2\u201D (page 7). Add them again where they now belong, and clear them "
                           "under BookMark > Edit/Remove BookMarks."};
    }

    void theMessageTellsInAFewLinesWhatWasKeptAndSetAside()
    {
        QFETCH(QList<int>, notes);
        QFETCH(QList<int>, highlights);
        QFETCH(QList<int>, bookmarks);
        QFETCH(QString, text);
        QFETCH(QStringList, told);
        // Filled by hand, so each wording can be tried without making books for it. Only the
        // numbers and paths matter to the message.
        editionupgrade::Result result;
        result.upgraded = true;
        result.unchanged = notes[0];
        // Pages count up from 4, which gives "page 4" for one corrected note and "pages 4 and 5"
        // for two.
        for (int i = 0; i < notes[1]; ++i)
            result.correctedPages.append(4 + i);
        result.setAside = notes[2];
        result.highlightsCarried = highlights[0];
        result.highlightsSetAside = highlights[1];
        if (notes[2] + highlights[1] > 0)
            result.setAsideFile = QStringLiteral("/home/r/trevok-notes-set-aside-2026-12-14.txt");
        result.backup = QStringLiteral("/home/r/trevok-2026-12-14.mdb");
        editionupgrade::BookmarksAfter after;
        after.kept = bookmarks[0];
        for (int i = 1; i <= bookmarks[1]; ++i)
            after.gone.append(QStringLiteral("\u201CBookmark %1\u201D (page 7)").arg(i));

        // As the new copy keeps it until the next start tells it.
        const editionupgrade::Message kept = editionupgrade::resultMessage(result);
        // The message is stored as text and read back at a later start, so its parts have to
        // survive the trip. This is compared before the bookmarks are added, because they are not
        // in the stored form.
        QCOMPARE(editionupgrade::messageKept(editionupgrade::keptMessage(kept)), kept);
        const editionupgrade::Message message = editionupgrade::withBookmarks(kept, after);
        QCOMPARE(message.text(), text);
        // Split at the blank lines so that each expected text has to match a whole paragraph, not
        // just a piece of one.
        const QStringList paragraphs = message.details.split(QStringLiteral("\r\n\r\n"));
        for (const QString &paragraph : told)
            QVERIFY2(paragraphs.contains(paragraph), qPrintable(message.details));
        // The set-aside file is named wherever anything was set aside: in the lines by its name, in full in the
        // details.
        const bool anyAside = notes[2] + highlights[1] > 0;
        // Holds for the short text as well as the details, and both ways: with nothing set aside
        // no file may be mentioned.
        QCOMPARE(message.text().count(QStringLiteral("trevok-notes-set-aside-2026-12-14.txt")), anyAside ? 1 : 0);
        QCOMPARE(message.details.count(QStringLiteral("/home/r/trevok-notes-set-aside-2026-12-14.txt")),
                 anyAside ? 1 : 0);
        QVERIFY(message.details.contains(result.backup));
    }

    void aMessageAnEarlierVersionKeptIsToldWhole()
    {
        const QString earlier = QStringLiteral("A new edition of the book is installed, and your copy now holds "
                                               "it.\r\n\r\n2 of your 2 notes stand beside their text, unchanged in "
                                               "this edition.\r\n\r\nYour copy as it was is kept as\r\n/r/old.mdb");
        const editionupgrade::Message message = editionupgrade::messageKept(earlier);
        // Text that lacks the newer form's parts is taken as it is and leaves the details empty,
        // so nothing the reader was to be told is dropped. The bookmarks line then follows as a
        // paragraph of its own.
        QCOMPARE(message.text(), earlier);
        QVERIFY(message.details.isEmpty());
        QCOMPARE(editionupgrade::withBookmarks(message, {1, {}}).text(),
                 earlier + QStringLiteral("\r\n\r\nBookmarks: 1 kept."));
    }

    void aCrashAtAnyStepLosesNoNote_data()
    {
        QTest::addColumn<int>("step");
        // The value is handed to the helper process as a number, so the helper must be built with
        // the same Step values. Each row ends the upgrade right after the step it names.
        QTest::addRow("after the notes are read") << int(editionupgrade::Step::NotesRead);
        QTest::addRow("after the new copy is written") << int(editionupgrade::Step::NewCopyWritten);
        QTest::addRow("after the set-aside notes are written") << int(editionupgrade::Step::SetAsideWritten);
        QTest::addRow("after the backup is made") << int(editionupgrade::Step::BackupMade);
        QTest::addRow("after the copy is replaced") << int(editionupgrade::Step::Replaced);
    }

    void aCrashAtAnyStepLosesNoNote()
    {
        QFETCH(int, step);
        const QMap<qint64, QString> before = notesIn(m_copy);
        const QList<BookRow> first = fixture::firstEdition();
        const QList<BookRow> second = fixture::secondEdition();
        // Two highlights whose words are in the second edition and one whose words are not, so
        // that a crash can harm both ways a highlight may go: into the new copy or into the
        // set-aside file.
        const QList<Highlight> highlightsBefore{
            highlightOn(first[1], QStringLiteral("many hands"), Colour::Yellow, QStringLiteral("Hands.")),
            highlightOn(first[2], QStringLiteral("the gardener waits"), Colour::Pink),
            highlightOn(first[4], QStringLiteral("house of gold"), Colour::Green, QStringLiteral("Gold."))};
        const QList<Highlight> carried{movedTo(highlightsBefore[0], second[1], QStringLiteral("many hands")),
                                       movedTo(highlightsBefore[1], second[2], QStringLiteral("the gardener waits"))};
        QVERIFY(addHighlights(m_copy, highlightsBefore));
        {
            // The upgrade runs in a process of its own because it has to die in the middle. The
            // inner block ends that process object before the files are looked at, and finish()
            // must be false, or the crash did not happen.
            HelperProcess upgrading({QStringLiteral("crash-upgrading"), m_installed, m_copy, QString::number(step)});
            QVERIFY(upgrading.started());
            QVERIFY(!upgrading.finish());
        }
        // The copy is the old one or the whole new one, a sound book either way.
        const bool replaced = step == int(editionupgrade::Step::Replaced);
        QCOMPARE(notesIn(m_copy).size(), replaced ? 2 : 4);
        QCOMPARE(fixture::readHighlights(m_copy), replaced ? carried : highlightsBefore);
        QVERIFY(!QFileInfo::exists(m_copy + QStringLiteral("-journal")));

        // The next start finishes the work, or finds it done and still has the news to tell.
        QCOMPARE(editionupgrade::check(m_installed, m_copy).edition,
                 replaced ? editionupgrade::Edition::Same : editionupgrade::Edition::New);
        // After the last step the work is complete and must not be done twice; after the earlier
        // ones the upgrade is run again over whatever the first attempt left lying about.
        if (!replaced)
            QVERIFY(editionupgrade::upgrade(m_installed, m_copy, {}, Today).upgraded);
        // Read from the copy itself, since the process that made the upgrade may have died before
        // it could tell anyone. The news goes into place together with the new book.
        const std::optional<editionstore::News> news = editionstore::EditionFile(m_copy, false, nullptr).readNews();
        QVERIFY(news);
        QVERIFY(news->message.contains(QStringLiteral("could not be placed")));
        QCOMPARE(news->folder, m_userFolder);
        // Notes in the copy and notes set aside together must make up all that the old copy held.
        // Duplicates are removed first, as the question here is only whether one is missing; that
        // nothing was written twice is checked by the number of files below.
        QStringList kept = notesIn(m_copy).values();
        kept.append(setAsideIn(m_userFolder));
        kept.sort();
        kept.removeDuplicates();
        QStringList all = before.values();
        all.sort();
        QCOMPARE(kept, all);
        QCOMPARE(fixture::readHighlights(m_copy), carried);
        QCOMPARE(highlightsOf(setAsideEntriesIn(m_userFolder)), QList<Highlight>{highlightsBefore[2]});
        QVERIFY(!QFileInfo::exists(m_copy + QStringLiteral(".new")));
        // However it was cut short, the work is done once: one set-aside file
        // and one backup, the ones the news names.
        const QStringList files = QDir(m_userFolder).entryList(QDir::Files);
        const QStringList setAsideFiles = files.filter(QStringLiteral("trevok-notes-set-aside-"));
        // Matches a dated backup with or without a counter, such as trevok-2026-12-14.mdb or
        // trevok-2026-12-14-2.mdb, but not trevok.mdb itself.
        const QStringList backups =
            files.filter(QRegularExpression(QStringLiteral("^trevok-\\d{4}-\\d\\d-\\d\\d(-\\d+)?\\.mdb$")));
        QCOMPARE(setAsideFiles.size(), 1);
        QCOMPARE(backups.size(), 1);
        QVERIFY2(news->message.contains(setAsideFiles[0]) && news->message.contains(backups[0]),
                 qPrintable(news->message));
    }

    void aCopyThatCannotBeReadYetIsNoNewEdition_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addRow("a journal left by a crash") << "crash";
        QTest::addRow("another program's lock, let go soon") << "short lock";
        QTest::addRow("another program's lock, held on") << "long lock";
    }

    void aCopyThatCannotBeReadYetIsNoNewEdition()
    {
        QFETCH(QString, fault);
        // The installed book holds the copy's own text, made by another tool: nothing to take.
        QVERIFY(fixture::writeBook(m_installed, fixture::firstEdition()));
        // The fixture's sections come with notes. Once these are cleared the two books differ in
        // their notes but not in their text, and that must still count as the same edition.
        QVERIFY(fixture::runSql(m_installed, QStringLiteral("UPDATE tblMain SET note = NULL")));
        const QMap<qint64, QString> notesBefore = notesIn(m_copy);
        const BookTiming saved = bookTiming();
        // Lies between the 300 and the 4000 given to the helper below: the short lock ends within
        // the wait, the long one outlasts it.
        bookTiming().openWaitMs = 1000;
        std::unique_ptr<HelperProcess> other;
        if (fault == QLatin1String("crash")) {
            // Dies in the middle of writing and leaves SQLite's journal behind. Whoever opens the
            // book next has to roll that back before its text can be read and compared.
            HelperProcess crash({QStringLiteral("crash"), m_copy});
            QVERIFY(crash.started());
            QVERIFY(!crash.finish());
            QVERIFY(QFileInfo::exists(m_copy + QStringLiteral("-journal")));
        } else {
            other = std::make_unique<HelperProcess>(
                QStringList{QStringLiteral("lock"), m_copy,
                            fault == QLatin1String("short lock") ? QStringLiteral("300") : QStringLiteral("4000")});
            // Waits until the lock is really held; otherwise check() might read the book before
            // the helper got to it, and the test would show nothing.
            QVERIFY(other->started() && other->waitFor("locked"));
        }
        const editionupgrade::Check checked = editionupgrade::check(m_installed, m_copy);
        bookTiming() = saved;
        // A book that could not be read gives Unknown and an error. To call it New would start an
        // upgrade over notes that nobody was able to read.
        if (fault == QLatin1String("long lock")) {
            QCOMPARE(checked.edition, editionupgrade::Edition::Unknown);
            // Whether a new edition came is not known, and the message says no more.
            const QString told = editionupgrade::checkFailureMessage(m_copy, checked.error);
            QVERIFY(told.contains(QStringLiteral("nothing was changed")));
            QVERIFY2(!told.contains(QStringLiteral("edition of the book is installed")), qPrintable(told));
        } else {
            QCOMPARE(checked.edition, editionupgrade::Edition::Same);
        }
        // The helper must have ended and let go of its lock before the notes are read again. After
        // a crash there is no helper to wait for.
        if (other)
            QVERIFY(other->finish());
        QCOMPARE(notesIn(m_copy), notesBefore);
        // Only the copy is left: no journal, no backup, no set-aside file and no half-made new
        // book.
        QCOMPARE(QDir(m_userFolder).entryList(QDir::Files), QStringList{QStringLiteral("trevok.mdb")});
    }

    void aFolderThatCannotBeWrittenKeepsTheOldCopy()
    {
        const QByteArray before = fixture::readFile(m_copy);
        // Permission bits do not stop root, so under root the test would write happily into a
        // read-only folder. It therefore steps down to another user, 65534, for the upgrade alone,
        // and the copy is given to that user first, while there is still the right to do so.
        const bool root = ::geteuid() == 0;
        // The folder becomes another user's; as root the upgrade runs as a reader would.
        if (root)
            QCOMPARE(::chown(QFile::encodeName(m_copy).constData(), 65534, 65534), 0);
        // Reading and entering remain allowed, writing does not: the copy can be opened, but no
        // file can be created beside it or renamed over it.
        QVERIFY(QFile::setPermissions(m_userFolder,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // Climbs from the user's folder to the temporary folder and lets others pass through each.
        // QTemporaryDir makes its folder for the owner alone, so without this the other user could
        // not even reach the copy, and the upgrade would fail for the wrong reason.
        for (QString folder = QFileInfo(m_userFolder).path(); folder.startsWith(m_dir.path());
             folder = QFileInfo(folder).path())
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        QFile::setPermissions(m_dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (root)
            QCOMPARE(::seteuid(65534), 0);
        // Only the effective user changes, so the real one stays root and the rights can be taken
        // back right after the call, before any check can end the test.
        const editionupgrade::Result result = editionupgrade::upgrade(m_installed, m_copy, {}, Today);
        if (root)
            QCOMPARE(::seteuid(0), 0);
        // Given back so that the temporary folder can be deleted at the end.
        QFile::setPermissions(m_userFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QVERIFY(!result.upgraded);
        QVERIFY(!result.error.isEmpty());
        // Compared byte by byte: a failed upgrade must leave no trace in the copy, not just the
        // same notes.
        QCOMPARE(fixture::readFile(m_copy), before);
        QCOMPARE(QDir(m_userFolder).entryList(QDir::Files), QStringList{QStringLiteral("trevok.mdb")});
        QVERIFY(editionupgrade::failureMessage(m_copy, result.error).contains(QStringLiteral("no note is lost")));
    }

    void theBookToolBuildsFromTheSourceAloneAndKeepsAReadersBookAside()
    {
        const QString source = m_dir.filePath(QStringLiteral("source.txt"));
        const QString book = m_userFolder + QStringLiteral("/built.mdb");
        // Writes the text and runs the book tool on the same source and book paths, so each
        // further call builds over the book of the one before.
        const auto build = [&](const QByteArray &text) {
            QProcess makebook;
            return fixture::writeFile(source, text)
                && (makebook.start(QStringLiteral(TREVOK_MAKEBOOK), {source, book}), makebook.waitForFinished())
                && makebook.exitCode() == 0;
        };
        const QByteArray text =
            "[page 3]\nThe first section.\n[page 3]\nThe second section.\n[page 4]\nThe third one.\n";
        QVERIFY(build(text));
        // Read-only, so that no reader writes what an installation takes.
        QVERIFY(!(QFile::permissions(book)
                  & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
        const QByteArray first = fixture::readFile(book);
        // The same text must give the same bytes, so nothing like a time of day may get into the
        // book.
        QVERIFY(build(text));
        QCOMPARE(fixture::readFile(book), first);

        // A book an earlier build let a reader write into: the new one holds no
        // note, and that one is kept whole beside it.
        QVERIFY(QFile::setPermissions(book, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Notes on sections 2 and 3, "On the 2" and "On the 3". The owner's right to write is
        // restored first because the tool leaves its books read-only.
        QVERIFY(fixture::runSql(book, QStringLiteral("UPDATE tblMain SET note = 'On the ' || ID WHERE ID > 1")));
        const QByteArray withNotes = fixture::readFile(book);
        QVERIFY(build("[page 3]\nA new opening.\n[page 3]\nThe first section.\n[page 4]\nThe third one.\n"));
        QVERIFY(notesIn(book).isEmpty());
        // The tool is a process of its own and dates the file by the real day, so the fixed Today
        // cannot be used here.
        const QString kept = m_userFolder + QStringLiteral("/built-with-notes-")
            + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".mdb");
        QCOMPARE(fixture::readFile(kept), withNotes);
    }

    void recognisingASectionsText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("recognisable");
        QTest::addRow("the same") << "A word of justice."
                                  << "A word of justice." << true;
        // One word of eight differs, which is a correction and no new text.
        QTest::addRow("a word corrected") << "Patience is a garden that the seasons tend."
                                          << "Patience is a garden which the seasons tend." << true;
        // Capitals and punctuation carry no weight in recognising a text.
        QTest::addRow("letter case and stops") << "The Lamp, lit."
                                               << "the lamp lit" << true;
        QTest::addRow("another text") << "The traveller asked the way."
                                      << "Of rivers that run to the sea." << false;
        // Both texts hold two "light", two "unity" and one each of "peace", "song" and "path".
        // Counting shared words would call them equal, so the order has to count as well.
        QTest::addRow("the same words in another order") << "light unity peace song path light unity"
                                                         << "path song light unity light peace unity" << false;
        // An emptied section has nothing left to recognise, so its note must be set aside and not
        // stay beside a blank.
        QTest::addRow("emptied") << "Something was here."
                                 << "" << false;
    }

    void recognisingASectionsText()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, recognisable);
        QCOMPARE(sectionalignment::stillRecognisable(before, after), recognisable);
    }

    // Double blanks, line breaks and a blank at the end are levelled out, but a single letter,
    // "line" against "lime", makes another key. A line break moved in a new edition thus leaves a
    // section unchanged, while the smallest correction is noticed.
    void blanksAloneDoNotChangeASectionsText()
    {
        QCOMPARE(sectionalignment::textKey(QStringLiteral("One  line,\r\nand the next. ")),
                 sectionalignment::textKey(QStringLiteral("One line, and the next.")));
        QVERIFY(sectionalignment::textKey(QStringLiteral("One line."))
                != sectionalignment::textKey(QStringLiteral("One lime.")));
    }
};

QTEST_GUILESS_MAIN(TestEdition)
#include "tst_edition.moc"
