// The record source: the book table behind a cursor.
#include "bookdb/recordsource.h"
#include "bookdb/sectionalignment.h"
#include "support/booksql.h"
#include "support/fixturebook.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Stands in for the note pane: holds what the user "typed".
class PaneStandIn : public FieldBinding {
public:
    // What the user has typed and the source has not yet taken; nullopt means nothing is waiting,
    // which differs from an emptied note, an empty string.
    std::optional<QString> edit;
    // The value last handed over by the source for its row; null when that row has no note.
    QVariant shown;
    std::optional<QString> editedValue() const override { return edit; }
    // Clears the edit once the source has dealt with it. Left in place, the same text would be
    // offered again at the next move, for another row.
    void editStored() override { edit.reset(); }
    void rowChanged(const QVariant &value, bool) override { shown = value; }
};

} // namespace

// Each test makes its own RecordSource on a book that init() has just written, so no position,
// query or note carries over from one test to the next.
class TestRecordSource : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run, so files outlive the test that made them; tests that
    // reuse a name remove the old file first.
    QTemporaryDir m_dir;
    QString m_book;

    // Collects the IDs passed while calling the given move until no row is current. It starts with
    // the row the source stands on and leaves the source past the end it walked to, which the
    // callers then check.
    QList<qint64> visit(RecordSource &source, bool (RecordSource::*move)())
    {
        QList<qint64> seen;
        while (source.hasCurrentRow()) {
            seen.append(source.currentId());
            (source.*move)();
        }
        return seen;
    }

private Q_SLOTS:
    // Runs before each test, and for data-driven tests before each data row.
    void init()
    {
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        QFile::remove(m_book);
        // The IDs have gaps, so a test that took an ID for a position would fail: ID 4 is the
        // third row. Row 2 is given no Roman at all while row 4 is given an empty one, and the
        // last row has accents and curly quotes for the text comparisons.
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

    void movesWalkInReadingOrderAndStopPastEitherEnd()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        QVERIFY(source.Refresh());
        QCOMPARE(source.RecordCount(), 6);
        QCOMPARE(visit(source, &RecordSource::MoveNext), (QList<qint64>{1, 2, 4, 7, 9, 12}));
        QVERIFY(source.EOF_());
        QVERIFY(!source.BOF());
        source.MoveNext(); // past the end stays there
        QVERIFY(source.EOF_());
        // From past the end, one step back lands on the last row, not on the one before it. The
        // walk back therefore begins with 12.
        source.MovePrevious();
        QCOMPARE(source.currentId(), 12);
        QCOMPARE(visit(source, &RecordSource::MovePrevious), (QList<qint64>{12, 9, 7, 4, 2, 1}));
        QVERIFY(source.BOF());
        source.MoveLast();
        QCOMPARE(source.currentId(), 12);
        source.MoveFirst();
        QCOMPARE(source.currentId(), 1);
    }

    void backgroundOpenServesTheBookAsAskedWhenUsed_data()
    {
        QTest::addColumn<QString>("changeBeforeUse");
        QTest::addRow("nothing changed") << QString();
        QTest::addRow("another book named") << QStringLiteral("book");
        QTest::addRow("read-only asked") << QStringLiteral("read-only");
        QTest::addRow("missing book") << QStringLiteral("missing");
    }

    void backgroundOpenServesTheBookAsAskedWhenUsed()
    {
        QFETCH(QString, changeBeforeUse);
        const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
        QFile::remove(other);
        // The second book has the single ID 30, which the first lacks, so the IDs alone tell which
        // file was opened.
        QVERIFY(fixture::writeBook(other, {fixture::row(30, 4, QStringLiteral("Another book."))}));
        RecordSource source;
        source.setDatabaseName(changeBeforeUse == QLatin1String("missing") ? m_dir.filePath(QStringLiteral("gone.mdb"))
                                                                           : m_book);
        // The opening starts with the settings of this moment. The name or the read-only wish then
        // changes before the first use, and Refresh() must serve the later settings.
        source.openInBackground();
        if (changeBeforeUse == QLatin1String("book"))
            source.setDatabaseName(other);
        else if (changeBeforeUse == QLatin1String("read-only"))
            source.setReadOnly(true);
        if (changeBeforeUse == QLatin1String("missing")) {
            QVERIFY(!source.Refresh());
            QVERIFY2(source.lastError().contains(QStringLiteral("does not exist")), qPrintable(source.lastError()));
            // SQLite can create a missing file when it opens one; a background opening must not
            // leave an empty book behind either.
            QVERIFY(!QFile::exists(source.DatabaseName()));
            return;
        }
        QVERIFY(source.Refresh());
        const QList<qint64> expected =
            changeBeforeUse == QLatin1String("book") ? QList<qint64>{30} : QList<qint64>{1, 2, 4, 7, 9, 12};
        QCOMPARE(source.ids().toList(), expected);
        QCOMPARE(source.isReadOnly(), changeBeforeUse == QLatin1String("read-only"));
    }

    void repositionIsRaisedBeforeEachMovingCallReturns()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        QList<qint64> atSignal;
        // Reads the position inside the handler. The list thus shows that the source already
        // stands on the new row when the signal comes, and that the signal comes during the call,
        // since no event loop runs here.
        connect(&source, &RecordSource::Reposition, this, [&] { atSignal.append(source.currentId()); });
        source.Refresh();
        source.MoveNext();
        source.MoveLast();
        source.setBookmark(4);
        source.FindFirst(Criteria::like(BookField::Body, QStringLiteral("*nothing here*")));
        source.FindPrevious(Criteria::like(BookField::Body, QStringLiteral("*light*")));
        // One entry for each call: Refresh gives 1, MoveNext 2, MoveLast 12 and the bookmark 4.
        // The find without a match still raises the signal, with 4 kept, and the search backwards
        // from 4 for "light" ends on 2.
        QCOMPARE(atSignal, (QList<qint64>{1, 2, 12, 4, 4, 2}));
    }

    void bookmarkReturnsToItsRow()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        source.Refresh();
        source.MoveNext();
        source.MoveNext();
        // Two moves from row 1 have led to ID 4, whose mark is taken before leaving for the last
        // row.
        const auto mark = source.Bookmark();
        source.MoveLast();
        source.setBookmark(mark);
        QCOMPARE(source.currentId(), 4);
        // The column is asked for in capitals to show that letter case in a field name doesn't
        // matter.
        QCOMPARE(source.Fields(QStringLiteral("BODY")).toString(), QStringLiteral("The Unity of the faithful."));
    }

    void noMatchOutlivesOnlyTheFindItBelongsTo_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stillNoMatch");
        // Going back to a bookmark must leave NoMatch set. A caller can then return to its saved
        // place after a failed find and still ask whether the find had failed.
        QTest::addRow("the find's return to its saved place") << "bookmark" << true;
        QTest::addRow("a move") << "move" << false;
        QTest::addRow("a refresh") << "refresh" << false;
        QTest::addRow("a find that matches") << "find" << false;
    }

    void noMatchOutlivesOnlyTheFindItBelongsTo()
    {
        QFETCH(QString, then);
        QFETCH(bool, stillNoMatch);
        RecordSource source;
        source.setDatabaseName(m_book);
        source.Refresh();
        source.MoveNext();
        // No row is on page 4 (the pages are 3, 3, 5, 6, 8 and 9), so the find misses and row 2
        // stays current.
        source.FindFirst(Criteria::equals(BookField::Page, 4));
        QVERIFY(source.NoMatch());
        QCOMPARE(source.currentId(), 2);
        if (then == QLatin1String("bookmark"))
            source.setBookmark(9);
        else if (then == QLatin1String("move"))
            source.MoveNext();
        else if (then == QLatin1String("refresh"))
            source.Refresh();
        else
            source.FindFirst(Criteria::equals(BookField::Page, 5));
        QCOMPARE(source.NoMatch(), stillNoMatch);
    }

    void findsStartBesideTheCurrentRow_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<qint64>("found"); // 0: no match, position kept

        // "unity" stands in rows 1, 4 and 9, each with a different letter case or position. From 4
        // the next match is 9, because the current row itself is passed over; from 1 it is 4.
        QTest::addRow("next skips the current row") << qint64(4) << "next" << qint64(9);
        QTest::addRow("next from the first row") << qint64(1) << "next" << qint64(4);
        QTest::addRow("previous skips the current row") << qint64(9) << "previous" << qint64(4);
        // Row 1 matches, but it is the current row and nothing lies before it, so the search ends
        // in a miss instead of finding row 1 again or wrapping round to 9.
        QTest::addRow("previous from the first match") << qint64(1) << "previous" << qint64(0);
        QTest::addRow("next from the last match") << qint64(9) << "next" << qint64(0);
        QTest::addRow("first ignores the position") << qint64(12) << "first" << qint64(1);
        QTest::addRow("last ignores the position") << qint64(1) << "last" << qint64(9);
    }

    void findsStartBesideTheCurrentRow()
    {
        QFETCH(qint64, from);
        QFETCH(QString, direction);
        QFETCH(qint64, found);
        RecordSource source;
        source.setDatabaseName(m_book);
        source.Refresh();
        source.setBookmark(from);
        const Criteria unity = Criteria::like(BookField::Body, QStringLiteral("*unity*"));
        if (direction == QLatin1String("next"))
            source.FindNext(unity);
        else if (direction == QLatin1String("previous"))
            source.FindPrevious(unity);
        else if (direction == QLatin1String("first"))
            source.FindFirst(unity);
        else
            source.FindLast(unity);
        QCOMPARE(source.NoMatch(), found == 0);
        // After a miss the source must stand where it started, so the expected ID is then the
        // starting one.
        QCOMPARE(source.currentId(), found == 0 ? from : found);
    }

    void textCriteriaAreBoundValuesNotSql()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        source.Refresh();
        // The three texts hold a quote that would end an SQL string, a lone double quote, and the
        // wildcard of SQL's own LIKE. None of them occurs in the book, so a match would mean that
        // the text had acted as SQL. Row 12 has curly quotes only, which are other characters.
        for (const QString &text : {QStringLiteral("*' OR 1=1 --*"), QStringLiteral("*\"*"), QStringLiteral("*%*")}) {
            // FindFirst returns true here although nothing matches: its result tells whether the
            // search could run, and NoMatch() tells whether it found a row.
            QVERIFY2(source.FindFirst(Criteria::like(BookField::Body, text)), qPrintable(source.lastError()));
            QVERIFY(source.NoMatch());
        }
        source.FindFirst(Criteria::equals(BookField::Roman, QStringLiteral("Part Two")));
        QCOMPARE(source.currentId(), 9);
        // The book has this word in capitals, so the match depends on ignoring case for accented
        // letters too, beyond ASCII.
        source.FindFirst(Criteria::like(BookField::Body, QStringLiteral("*“ésprit”*")));
        QCOMPARE(source.currentId(), 12);
    }

    void fieldsKeepNullApartFromEmptyText()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        source.Refresh();
        QCOMPARE(source.Fields(QStringLiteral("Roman")).toString(), QStringLiteral("Part One"));
        source.MoveNext();
        QVERIFY(source.Fields(QStringLiteral("roman")).isNull());
        source.MoveNext();
        // Row 4 was written with an empty Roman, which must come back as empty text and not as
        // null. Comparing strings alone would not show the difference, since toString() gives an
        // empty string for both.
        QVERIFY(!source.Fields(QStringLiteral("roman")).isNull());
        QCOMPARE(source.Fields(QStringLiteral("roman")).toString(), QString());
        QCOMPARE(source.Fields(QStringLiteral("Page")).toInt(), 5);
        // An unknown name yields a null value rather than an error.
        QVERIFY(source.Fields(QStringLiteral("no such field")).isNull());
    }

    void queryRestrictsRowsAndFinds()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        Criteria filter = Criteria::like(BookField::Body, QStringLiteral("*unity*"));
        source.setQuery(QStringLiteral("a query"), filter);
        QVERIFY(source.Refresh());
        QVERIFY(!source.isWholeBook());
        QCOMPARE(source.ids().toList(), (QVector<qint64>{1, 4, 9}));
        // "light" occurs in row 2, which the query leaves out, so a find must miss it: finds run
        // inside the query's rows.
        source.FindFirst(Criteria::like(BookField::Body, QStringLiteral("*light*")));
        QVERIFY(source.NoMatch());
        source.setQuery(QStringLiteral("nothing"), Criteria::like(BookField::Body, QStringLiteral("zzz")));
        source.Refresh();
        // With no rows the source is at both ends at once, which is how a caller can tell an empty
        // result.
        QVERIFY(source.BOF() && source.EOF_());
        // setQuery and setWholeBook only say what is wanted; the rows change at the next Refresh.
        source.setWholeBook();
        source.Refresh();
        QCOMPARE(source.RecordCount(), 6);
    }

    void boundNoteIsStoredBeforeMoveRefreshAndClose()
    {
        RecordSource source;
        PaneStandIn pane;
        source.setDatabaseName(m_book);
        source.Refresh();
        source.bindNote(&pane);

        pane.edit = QStringLiteral("first note");
        // The move must write the typed text under row 1, the row it belongs to, before row 2
        // becomes current. Row 2 has no note, so the pane is then shown null.
        source.MoveNext();
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("first note"));
        QVERIFY(pane.shown.isNull());

        pane.edit = QStringLiteral("second — “quoted” 100% 🌟");
        // Refresh stores the edit for row 2 first and then returns to row 1, whose note from the
        // step above appears in the pane.
        source.Refresh();
        QCOMPARE(fixture::readNote(m_book, 2).toString(), QStringLiteral("second — “quoted” 100% 🌟"));
        QCOMPARE(pane.shown.toString(), QStringLiteral("first note"));

        pane.edit = QStringLiteral("at close");
        // Row 1 is current after the refresh, so closing replaces its "first note" with this text.
        source.close();
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("at close"));
    }

    void noteThatCannotBeStoredIsKeptForItsRowAndStoredLater()
    {
        RecordSource source;
        PaneStandIn pane;
        source.setDatabaseName(m_book);
        source.Refresh();
        source.bindNote(&pane);
        QSignalSpy failures(&source, &RecordSource::noteWriteFailed);
        QVERIFY(fixture::refuseNoteWrites(m_book, QStringLiteral("the disk is full")));

        pane.edit = QStringLiteral("kept, not lost");
        source.MoveNext();
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0][0].toString().contains(QStringLiteral("the disk is full")));
        QVERIFY(fixture::readNote(m_book, 1).isNull());
        // The pane moved on to the next row's own note; the text stays with row 1.
        QVERIFY(pane.shown.isNull());
        QVERIFY(source.hasUnsavedNotes());
        // Storing again while the book still refuses returns false but raises no second
        // noteWriteFailed, as the count of 1 further down shows. The user is told once for one
        // text.
        QVERIFY(!source.saveUnsavedNotes());
        source.MovePrevious();
        QCOMPARE(pane.shown.toString(), QStringLiteral("kept, not lost"));
        // The kept text takes the place of the stored one both in the pane and in the row read
        // through the source, although the file still has no note for row 1.
        QCOMPARE(source.currentRow().note, std::optional<QString>(QStringLiteral("kept, not lost")));
        QCOMPARE(failures.size(), 1);

        QVERIFY(fixture::allowNoteWrites(m_book));
        QVERIFY(source.saveUnsavedNotes());
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("kept, not lost"));

        // A note typed again over a kept one replaces it, and close stores what is left.
        QVERIFY(fixture::refuseNoteWrites(m_book, QStringLiteral("locked")));
        pane.edit = QStringLiteral("first try");
        source.MoveNext();
        source.MovePrevious();
        pane.edit = QStringLiteral("second try");
        source.MoveNext();
        // Two more failures after the first: one for each try typed on row 1. The move back
        // between them starts from row 2 with nothing typed, so it adds none.
        QCOMPARE(failures.size(), 3);
        QVERIFY(fixture::allowNoteWrites(m_book));
        source.close();
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("second try"));
    }

    void severalNotesAreStoredAllOrNone()
    {
        RecordSource source;
        source.setDatabaseName(m_book);
        QVERIFY(source.Refresh());
        QSignalSpy stored(&source, &RecordSource::notesChanged);
        // The second note is refused: the first, already written, goes back too.
        QVERIFY(fixture::runSql(m_book,
                                QStringLiteral("CREATE TRIGGER refuse_notes BEFORE UPDATE OF note ON tblMain "
                                               "WHEN NEW.ID = 9 BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
        const QMap<qint64, QString> notes{{1, QStringLiteral("first")}, {9, QStringLiteral("second")}};
        QVERIFY(!source.writeNotes(notes));
        QVERIFY(source.lastError().contains(QStringLiteral("disk full")));
        QVERIFY(fixture::readNote(m_book, 1).isNull());
        // Nothing was stored in the end, so notesChanged must stay silent, even though one of the
        // two writes had gone through for a moment.
        QCOMPARE(stored.size(), 0);

        QVERIFY(fixture::allowNoteWrites(m_book));
        QVERIFY(source.writeNotes(notes));
        QCOMPARE(fixture::readNote(m_book, 1).toString(), QStringLiteral("first"));
        QCOMPARE(fixture::readNote(m_book, 9).toString(), QStringLiteral("second"));
        // The source still stands on row 1 and shows the new note without a Refresh.
        QCOMPARE(source.Fields(QStringLiteral("note")).toString(), QStringLiteral("first"));
        // Two notes written together raise the signal once, not once for each note.
        QCOMPARE(stored.size(), 1);
    }

    void notesOfTheWholeBookAreListedWhateverTheQuery()
    {
        // Rows that the CASE doesn't name get NULL, so 1 and 4 have no note. Row 7 gets a single
        // blank.
        QVERIFY(fixture::runSql(m_book,
                                QStringLiteral("UPDATE tblMain SET note = CASE ID WHEN 2 THEN 'On light.' "
                                               "WHEN 7 THEN ' ' WHEN 9 THEN '?' WHEN 12 THEN 'Al final.' END")));
        RecordSource source;
        source.setDatabaseName(m_book);
        // The query covers rows 1, 4 and 9 only, while notes also stand on 2 and 12; lists that
        // followed the query would miss those two.
        source.setQuery(QStringLiteral("q"), Criteria::like(BookField::Body, QStringLiteral("*unity*")));
        QVERIFY(source.Refresh());

        // A blank note is none; one character is one.
        QCOMPARE(source.noteIds().ids, (QList<qint64>{2, 9, 12}));
        QVERIFY(source.noteIds().error.isEmpty());

        // Asked for by ID, a section not in the book is left out.
        const QHash<qint64, booknotes::Listed> listed = source.listedNotes({12, 5, 2}, 8);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.value(12).page, 9);
        QCOMPARE(listed.value(12).opening, QStringLiteral("Último p"));
        QCOMPARE(listed.value(12).note, QStringLiteral("Al final."));
        QCOMPARE(listed.value(2).opening, QStringLiteral("Light up"));

        const booknotes::PlacedNotes placed = source.placedNotes();
        QVERIFY(placed.error.isEmpty());
        QCOMPARE(placed.notes.size(), 3);
        const booknotes::Placed &first = placed.notes[0];
        const booknotes::Placed &last = placed.notes[2];
        QCOMPARE(first.id, qint64(2));
        QCOMPARE(first.body, QStringLiteral("Light upon light."));
        // Section 2 has no Roman of its own, and the "Part One" of section 1 before it is not
        // carried over.
        QCOMPARE(first.part, QString());
        QCOMPARE(placed.notes[1].part, QStringLiteral("Part Two"));
        // The texts on either side, by their keys; nothing beyond the book's last section.
        const auto keyOf = [](const char *text) {
            // Wrapped in an optional so that it compares directly with previousKey and nextKey,
            // which are empty where there is no neighbour.
            return std::optional(sectionalignment::textKey(QString::fromUtf8(text)));
        };
        QCOMPARE(first.key, *keyOf("Light upon light."));
        // The neighbours are those of the whole book: sections 1 and 4 count here although neither
        // has a note and 2 is outside the query.
        QCOMPARE(first.previousKey, keyOf("In the beginning was unity."));
        QCOMPARE(first.nextKey, keyOf("The Unity of the faithful."));
        // Section 12 follows section 9 in the book, and 9 is the second noted section, so the two
        // keys must agree.
        QCOMPARE(last.previousKey, std::optional<quint64>(placed.notes[1].key));
        QVERIFY(!last.nextKey);

        // A book that is not open lists nothing, and says so.
        source.close();
        QCOMPARE(source.noteIds().error, QStringLiteral("The book is not open."));
        QCOMPARE(source.placedNotes().error, QStringLiteral("The book is not open."));
        QVERIFY(source.listedNotes({2}, 8).isEmpty());
    }

    void twoSourcesShareOneFile()
    {
        RecordSource reader;
        RecordSource feast;
        reader.setDatabaseName(m_book);
        feast.setDatabaseName(m_book);
        QVERIFY(reader.Refresh());
        QVERIFY(feast.Refresh());
        // Writes by ID, while this source still stands on row 1. The other source refreshed before
        // the write, yet must show the new text once it moves to row 7, so it can't rely on a note
        // read at its Refresh.
        QVERIFY(reader.writeNote(7, QStringLiteral("shared")));
        feast.setBookmark(7);
        QCOMPARE(feast.Fields(QStringLiteral("note")).toString(), QStringLiteral("shared"));
    }

    void missingOrForeignFileIsAnErrorAndNothingIsCreated()
    {
        RecordSource source;
        const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
        source.setDatabaseName(missing);
        QVERIFY(!source.Refresh());
        QVERIFY(!QFile::exists(missing));
        QVERIFY(source.BOF() && source.EOF_());

        const QString text = m_dir.filePath(QStringLiteral("text.mdb"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file that exists but doesn't begin as an SQLite database. SQLite notices this when it
        // first reads the file, so the failure has to surface through Refresh().
        file.write("this is not a database, only some words written to a file\n");
        file.close();
        source.setDatabaseName(text);
        QVERIFY(!source.Refresh());
        QVERIFY(!source.lastError().isEmpty());
    }
};

// Runs on a QCoreApplication: the record source needs no windows, so neither does this test.
QTEST_GUILESS_MAIN(TestRecordSource)
#include "tst_recordsource.moc"
