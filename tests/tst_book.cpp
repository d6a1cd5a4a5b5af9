// The book, which answers, and the reading place, which moves only when the
// reader is to be shown another place.
#include "bookdb/book.h"
#include "bookdb/sectionalignment.h"
#include "bookdb/sqlite.h"
#include "reader/readingplace.h"
#include "support/booksql.h"
#include "support/fixturebook.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test drives a real Book against a small SQLite file, while the fixture functions read and
// alter that file by their own path, so what is stored is checked without trusting Book's own
// reads. Answers come back as a value or an error, and the tests look at both. The section IDs
// have gaps (1, 2, 4, 7, 9, 12), so an ID can't pass for a position. Two tests near the end put a
// ReadingPlace on top of the Book and watch its signals, one of them while a second connection
// holds the file locked.
class TestBook : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;

    /// Where a search stops: the section, 0 for none, -1 when it could not be run.
    static qint64 stop(const Answer<std::optional<qint64>> &found) { return !found ? -1 : found.value->value_or(0); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so notes and triggers left in
    // the file by one run can't reach the next.
    void init()
    {
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        // The result is ignored because on the first run there is no file to remove.
        QFile::remove(m_book);
        // Rows 2, 7 and 12 give no part, which is stored as null; row 4 gives QString(), which is
        // stored as empty text. "Unity" stands in sections 1, 4 and 9, with a capital only in 4.
        QVERIFY(fixture::writeBook(
            m_book,
            {
                fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("In the beginning was unity.")),
                fixture::row(2, 3, QStringLiteral("Light upon light.")),
                fixture::row(4, 5, QString(), QStringLiteral("The Unity of the faithful.")),
                fixture::row(7, 6, QStringLiteral("Patience is a lamp.")),
                fixture::row(9, 8, QStringLiteral("Part Two"), QStringLiteral("Justice and unity.")),
                fixture::row(12, 9, QStringLiteral("Último párrafo — “ÉSPRIT”.")),
            }));
    }

    void sectionsComeInReadingOrderWholeOrFiltered()
    {
        Book book;
        book.setDatabaseName(m_book);
        const Answer<Keyset> whole = book.sectionIds();
        QVERIFY2(whole, qPrintable(whole.error));
        QCOMPARE(whole->toList(), (QList<qint64>{1, 2, 4, 7, 9, 12}));
        // Section 4 has "Unity" with a capital, so finding it with a lower-case pattern shows that
        // matching ignores case.
        QCOMPARE(book.sectionIds(Criteria::like(BookField::Body, QStringLiteral("*unity*")))->toList(),
                 (QList<qint64>{1, 4, 9}));
        QVERIFY(book.sectionIds(Criteria::like(BookField::Body, QStringLiteral("zzz")))->isEmpty());
    }

    // The first three rows open book.mdb and differ in what is altered between the background open
    // and the first question. For "missing" the absent file is named from the start.
    void backgroundOpenServesTheBookAsAskedWhenUsed_data()
    {
        QTest::addColumn<QString>("changeBeforeUse");
        QTest::addRow("nothing changed") << QString();
        QTest::addRow("another book named") << QStringLiteral("book");
        QTest::addRow("read-only asked") << QStringLiteral("read-only");
        QTest::addRow("missing book") << QStringLiteral("missing");
    }

    // The background open may have begun on one name or mode while the caller has since asked for
    // another. What counts is how the Book is set when the first question comes.
    void backgroundOpenServesTheBookAsAskedWhenUsed()
    {
        QFETCH(QString, changeBeforeUse);
        const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
        // This function runs once per data row in the same directory, and init() clears only
        // book.mdb.
        QFile::remove(other);
        // The only section here is 30, an ID the first book lacks, so the answer itself tells
        // which file was read.
        QVERIFY(fixture::writeBook(other, {fixture::row(30, 4, QStringLiteral("Another book."))}));
        Book book;
        book.setDatabaseName(changeBeforeUse == QLatin1String("missing") ? m_dir.filePath(QStringLiteral("gone.mdb"))
                                                                         : m_book);
        book.openInBackground();
        if (changeBeforeUse == QLatin1String("book"))
            book.setDatabaseName(other);
        else if (changeBeforeUse == QLatin1String("read-only"))
            book.setReadOnly(true);
        const Answer<Keyset> ids = book.sectionIds();
        if (changeBeforeUse == QLatin1String("missing")) {
            // A failed background open has to come out as the error of the first question, since
            // nothing is reported when it is started.
            QVERIFY(!ids);
            QVERIFY2(ids.error.contains(QStringLiteral("does not exist")), qPrintable(ids.error));
            QVERIFY(!QFile::exists(book.DatabaseName()));
            return;
        }
        QVERIFY(ids);
        const QList<qint64> expected =
            changeBeforeUse == QLatin1String("book") ? QList<qint64>{30} : QList<qint64>{1, 2, 4, 7, 9, 12};
        QCOMPARE(ids->toList(), expected);
        QCOMPARE(book.isReadOnly(), changeBeforeUse == QLatin1String("read-only"));
    }

    // The matches for "unity" are 1, 4 and 9. Starting beside 4 and going forward, the search
    // passes over 4 itself, finds nothing in 7 and stops at 9.
    void findsStopBesideWhereTheyStart_data()
    {
        QTest::addColumn<int>("beside"); // 0: from either end
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("inQuery");
        QTest::addColumn<int>("found"); // 0: nothing found

        QTest::addRow("next skips where it starts") << 4 << true << false << 9;
        QTest::addRow("next from the first section") << 1 << true << false << 4;
        QTest::addRow("previous skips where it starts") << 9 << false << false << 4;
        QTest::addRow("previous from the first match") << 1 << false << false << 0;
        QTest::addRow("next from the last match") << 9 << true << false << 0;
        QTest::addRow("first") << 0 << true << false << 1;
        QTest::addRow("last") << 0 << false << false << 9;
        // Only section 4 is on page 5. Without that limit the same search would stop at 1.
        QTest::addRow("within a query's sections only") << 0 << true << true << 4;
    }

    // The data use 0 for "no section", which works because no section of this book has that ID.
    void findsStopBesideWhereTheyStart()
    {
        QFETCH(int, beside);
        QFETCH(bool, forward);
        QFETCH(bool, inQuery);
        QFETCH(int, found);
        Book book;
        book.setDatabaseName(m_book);
        const Criteria unity = Criteria::like(BookField::Body, QStringLiteral("*unity*"));
        // A default Criteria sets no limit, so the search covers the whole book.
        const Criteria within = inQuery ? Criteria::equals(BookField::Page, 5) : Criteria();
        // Without a starting section the direction picks the end: forward gives the first match,
        // backward the last.
        QCOMPARE(stop(book.find(unity, within, beside ? std::optional<qint64>(beside) : std::nullopt, forward)),
                 qint64(found));
    }

    void textCriteriaAreBoundValuesNotSql()
    {
        Book book;
        book.setDatabaseName(m_book);
        // Each text holds something that would matter if pasted into SQL or passed on as a LIKE
        // pattern: a closing quote, a double quote, a percent sign. The expected 0 means the
        // search ran and found nothing; a broken statement would give -1, and a percent sign taken
        // as a wildcard would match section 1.
        for (const QString &text : {QStringLiteral("*' OR 1=1 --*"), QStringLiteral("*\"*"), QStringLiteral("*%*")})
            QCOMPARE(stop(book.find(Criteria::like(BookField::Body, text), Criteria(), std::nullopt, true)), qint64(0));
        QCOMPARE(stop(book.find(Criteria::equals(BookField::Roman, QStringLiteral("Part Two")), Criteria(),
                                std::nullopt, true)),
                 qint64(9));
        // The book has "ÉSPRIT" in capitals. SQLite's built-in LIKE folds case for ASCII letters
        // only, so this match depends on case folding that also knows accented letters.
        QCOMPARE(stop(book.find(Criteria::like(BookField::Body, QStringLiteral("*“ésprit”*")), Criteria(), std::nullopt,
                                true)),
                 qint64(12));
    }

    void rowsKeepNullApartFromEmptyText()
    {
        Book book;
        book.setDatabaseName(m_book);
        const Keyset ids = *book.sectionIds();
        // Rows are asked for by position in the keyset, not by ID, so the first three are sections
        // 1, 2 and 4.
        const RowsRead read = book.readRows(ids, 0, 3);
        QCOMPARE(read.rows.size(), 3);
        QCOMPARE(read.rows[0].roman, std::optional<QString>(QStringLiteral("Part One")));
        QVERIFY(!read.rows[1].roman);
        // QString treats a null and an empty text as equal, so what this proves is that the
        // optional holds a value, unlike the row before it.
        QCOMPARE(read.rows[2].roman, std::optional<QString>(QString()));
        QCOMPARE(read.rows[2].page, 5);
        QCOMPARE(book.pageOf(7), std::optional<int>(6));
    }

    // A refused note stays in the Book, laid over what the file says, until a retry or close()
    // gets it stored. The triggers that refuse writes are set and lifted from outside while the
    // Book is in use.
    void aNoteThatCannotBeStoredIsKeptForItsSectionAndStoredLater()
    {
        Book book;
        book.setDatabaseName(m_book);
        const Keyset ids = *book.sectionIds();
        QSignalSpy failures(&book, &Book::noteWriteFailed);
        QVERIFY(fixture::refuseNoteWrites(m_book, QStringLiteral("the disk is full")));

        QVERIFY(!book.storeNote(1, QStringLiteral("kept, not lost")));
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0][0].toString().contains(QStringLiteral("the disk is full")));
        // Read straight from the file, which shows that the note so far lives only in the Book.
        QVERIFY(fixture::readNote(m_book, 1).isNull());
        // Every read of the section gives the note kept for it.
        QVERIFY(book.hasKeptNotes());
        QCOMPARE(book.readRows(ids, 0, 2).rows[0].note, std::optional<QString>(QStringLiteral("kept, not lost")));
        // A retry with true that fails again raises no second signal, so the count stays at 1 and
        // the reader isn't told twice of the same trouble.
        QVERIFY(!book.retryKeptNotes(true));
        QCOMPARE(failures.size(), 1);

        QVERIFY(fixture::allowNoteWrites(m_book));
        QVERIFY(book.retryKeptNotes());
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("kept, not lost"));

        // A note typed again over a kept one replaces it, and closing stores what is left.
        QVERIFY(fixture::refuseNoteWrites(m_book, QStringLiteral("locked")));
        QVERIFY(!book.storeNote(1, QStringLiteral("first try")));
        QVERIFY(!book.storeNote(1, QStringLiteral("second try")));
        // Each refused storeNote() signals, even for a section that already has a kept note: one
        // from before and two now make 3.
        QCOMPARE(failures.size(), 3);
        QVERIFY(fixture::allowNoteWrites(m_book));
        // close() has to write the kept notes before it lets go of the file. Only the last text
        // for the section is left to write.
        book.close();
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("second try"));
    }

    // The notes go in as one transaction, so a refusal in the middle must undo the writes before
    // it, and notesChanged may be sent only once all are in.
    void severalNotesAreStoredAllOrNone()
    {
        Book book;
        book.setDatabaseName(m_book);
        QVERIFY(book.open());
        QSignalSpy stored(&book, &Book::notesChanged);
        // The second note is refused: the first, already written, goes back too.
        QVERIFY(fixture::runSql(m_book,
                                QStringLiteral("CREATE TRIGGER refuse_notes BEFORE UPDATE OF note ON tblMain "
                                               "WHEN NEW.ID = 9 BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
        // A QMap is walked in key order, so section 1 is written before section 9 is refused. With
        // the refusal first there would be nothing to undo, and the test would prove little.
        const QMap<qint64, QString> notes{{1, QStringLiteral("first")}, {9, QStringLiteral("second")}};
        const Done refused = book.writeNotes(notes);
        QVERIFY(!refused);
        QVERIFY(refused.error.contains(QStringLiteral("disk full")));
        QVERIFY(fixture::readNote(m_book, 1).isNull());
        QCOMPARE(stored.size(), 0);

        // This also has to lift the trigger made by hand above, or the second attempt would be
        // refused too.
        QVERIFY(fixture::allowNoteWrites(m_book));
        QVERIFY(book.writeNotes(notes));
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("first"));
        QCOMPARE(fixture::readNote(m_book, 9).toString(), QStringLiteral("second"));
        // One signal covers the whole batch and carries both IDs, rather than one signal for each
        // note.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0][0].value<QList<qint64>>(), (QList<qint64>{1, 9}));
    }

    void notesOfTheWholeBookAreListed()
    {
        // The CASE has no ELSE, so sections 1 and 4 get NULL. Section 7 gets a single blank.
        QVERIFY(fixture::runSql(m_book,
                                QStringLiteral("UPDATE tblMain SET note = CASE ID WHEN 2 THEN 'On light.' "
                                               "WHEN 7 THEN ' ' WHEN 9 THEN '?' WHEN 12 THEN 'Al final.' END")));
        Book book;
        book.setDatabaseName(m_book);
        QVERIFY(book.open());

        // A blank note is none; one character is one.
        QCOMPARE(book.noteIds().ids, (QList<qint64>{2, 9, 12}));
        QVERIFY(book.noteIds().error.isEmpty());

        // Asked for by ID, a section not in the book is left out.
        const QHash<qint64, booknotes::Listed> listed = book.listedNotes({12, 5, 2}, 8);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.value(12).page, 9);
        QCOMPARE(listed.value(12).opening, QStringLiteral("Último p"));
        QCOMPARE(listed.value(12).note, QStringLiteral("Al final."));
        QCOMPARE(listed.value(2).opening, QStringLiteral("Light up"));

        const booknotes::PlacedNotes placed = book.placedNotes();
        QVERIFY(placed.error.isEmpty());
        QCOMPARE(placed.notes.size(), 3);
        const booknotes::Placed &first = placed.notes[0];
        const booknotes::Placed &last = placed.notes[2];
        QCOMPARE(first.id, qint64(2));
        QCOMPARE(first.body, QStringLiteral("Light upon light."));
        // Section 2 has no part of its own, and the "Part One" of section 1 is not carried over to
        // it.
        QCOMPARE(first.part, QString());
        QCOMPARE(placed.notes[1].part, QStringLiteral("Part Two"));
        // The texts on either side, by their keys; nothing beyond the book's last section.
        const auto keyOf = [](const char *text) {
            return std::optional(sectionalignment::textKey(QString::fromUtf8(text)));
        };
        QCOMPARE(first.key, *keyOf("Light upon light."));
        // The neighbours are those in the book, not in the list of notes: sections 1 and 4 have no
        // note, yet their texts give the keys on either side of section 2.
        QCOMPARE(first.previousKey, keyOf("In the beginning was unity."));
        QCOMPARE(first.nextKey, keyOf("The Unity of the faithful."));
        // Section 12 comes right after section 9, the second note listed, so here the neighbour's
        // key is that note's own key.
        QCOMPARE(last.previousKey, std::optional<quint64>(placed.notes[1].key));
        QVERIFY(!last.nextKey);

        // A book that is not open lists nothing, and says so.
        book.close();
        QCOMPARE(book.noteIds().error, QStringLiteral("The book is not open."));
        QCOMPARE(book.placedNotes().error, QStringLiteral("The book is not open."));
        // The plain hash has no room for an error, so a closed book shows here only as an empty
        // result.
        QVERIFY(book.listedNotes({2}, 8).isEmpty());
    }

    // Both books are open before the note is written, so the second one must see a change made
    // through the first without being opened again.
    void twoBooksShareOneFile()
    {
        Book reader;
        Book feast;
        reader.setDatabaseName(m_book);
        feast.setDatabaseName(m_book);
        QVERIFY(reader.open());
        QVERIFY(feast.open());
        QVERIFY(reader.writeNote(7, QStringLiteral("shared")));
        Keyset seven;
        seven.setIds({7});
        // value(0) gives a default row if nothing was read, so a failed read fails the comparison
        // instead of reaching outside the list.
        QCOMPARE(feast.readRows(seven, 0, 1).rows.value(0).note, std::optional<QString>(QStringLiteral("shared")));
    }

    void missingOrForeignFileIsAnErrorAndNothingIsCreated()
    {
        Book book;
        const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
        book.setDatabaseName(missing);
        // No open() comes first: sectionIds() opens the book on demand, so this path too must
        // refuse a missing file rather than let SQLite create one.
        QVERIFY(!book.sectionIds());
        QVERIFY(!QFile::exists(missing));

        const QString text = m_dir.filePath(QStringLiteral("text.mdb"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a database, only some words written to a file\n");
        file.close();
        book.setDatabaseName(text);
        // SQLite opens a file without looking at its content and finds out that it is no database
        // only at the first read. For open() to report the error, it has to read something from
        // the file.
        const Done opened = book.open();
        QVERIFY(!opened);
        QVERIFY(!opened.error.isEmpty());
    }

    // ---- The reading place ----

    void thePlaceMovesOnlyWhenShownAndTellsItOnce()
    {
        Book book;
        book.setDatabaseName(m_book);
        // Declared after the book it refers to, and so destroyed before it.
        ReadingPlace place(book);
        // Both signals write to one list, so their order is checked as well as their number.
        QStringList told;
        connect(&place, &ReadingPlace::leaving, this, [&] { told.append(QStringLiteral("leaving")); });
        connect(&place, &ReadingPlace::shown, this,
                [&](qint64 id, ReadingPlace::Move) { told.append(QString::number(id)); });
        // Taking the book gives the number of sections within reach but shows none of them, so
        // there is no current section yet.
        QCOMPARE(*place.takeWholeBook(), qsizetype(6));
        QVERIFY(!place.hasCurrent());
        // showAt() takes a position and show() an ID: position 0 is section 1, while 7 below is
        // the section itself.
        QVERIFY(place.showAt(0, ReadingPlace::Move::Start));
        QVERIFY(place.show(7, ReadingPlace::Move::Jump));
        QCOMPARE(place.row().body, QStringLiteral("Patience is a lamp."));
        // A query is counted without moving: the section shown stays while it is in reach.
        QCOMPARE(*place.takeQuery(Criteria::like(BookField::Body, QStringLiteral("*unity*"))), qsizetype(3));
        QVERIFY(!place.isWholeBook());
        // The query holds sections 1, 4 and 9. Section 7 is out of reach, so there is no current
        // section and it can't be shown either.
        QVERIFY(!place.hasCurrent());
        QVERIFY(!place.show(7, ReadingPlace::Move::Jump));
        QVERIFY(place.show(9, ReadingPlace::Move::Jump));
        // Positions count within what was taken: section 9 is at 2 among 1, 4 and 9.
        QCOMPARE(place.position(), qsizetype(2));
        QCOMPARE(*place.takeWholeBook(), qsizetype(6));
        QCOMPARE(place.current(), qint64(9));
        // Three moves, each told as "leaving" and then the new ID. The refused show(7) and the
        // takings added nothing, so "leaving" must not be sent before the new section is known to
        // be in reach.
        QCOMPARE(told,
                 (QStringList{QStringLiteral("leaving"), QStringLiteral("1"), QStringLiteral("leaving"),
                              QStringLiteral("7"), QStringLiteral("leaving"), QStringLiteral("9")}));
    }

    void aBookLockedByAnotherProgramMovesNothing()
    {
        Book book;
        book.setDatabaseName(m_book);
        ReadingPlace place(book);
        QVERIFY(place.takeWholeBook());
        QVERIFY(place.show(2, ReadingPlace::Move::Start));
        // Another program's write transaction keeps every read out.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_book).constData(), &raw), SQLITE_OK);
        sqlite::DbHandle other(raw);
        // EXCLUSIVE takes the lock at once. A plain BEGIN would take none until the first
        // statement that needs it, and the read below would succeed.
        QVERIFY(sqlite::execute(raw, "BEGIN EXCLUSIVE"));
        // Created after section 2 was shown, so it counts only what the refused move sends.
        QSignalSpy shown(&place, &ReadingPlace::shown);
        const Done refused = place.show(9, ReadingPlace::Move::Jump);
        QVERIFY(!refused);
        // The locked flag sets a busy file apart from a section that isn't there, so a caller can
        // tell that trying again may help.
        QVERIFY(refused.locked);
        QCOMPARE(place.current(), qint64(2));
        QCOMPARE(shown.size(), 0);
        // Once the lock is gone the same place moves on, with no need to open the book again.
        QVERIFY(sqlite::execute(raw, "ROLLBACK"));
        QVERIFY(place.show(9, ReadingPlace::Move::Jump));
    }
};

// No widget is used here, so a core application is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestBook)
#include "tst_book.moc"
