// makebook <source.txt> <out.mdb>: builds the book database from its source text.

#include "bookdb/bookschema.h"
#include "bookdb/booksource.h"
#include "bookdb/bookwriter.h"
#include "bookdb/sectionalignment.h"
#include "bookdb/sqlite.h"
#include "notes/notesimport.h"
#include "search/headerswalk.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

void report(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

/// The sections of an earlier build of the book, in reading order.
struct Earlier {
    QList<qint64> ids;
    QList<int> pages;
    QList<quint64> keys;
    QStringList bodies;
    QList<std::optional<QString>> notes;
};

/// The sections of an earlier build of the book, with the notes a reader wrote
/// into it: a rebuilt book keeps them, so rebuilding never loses a note.
bool readEarlier(const QString &path, Earlier *earlier, QString *error)
{
    if (!QFile::exists(path))
        return true;
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    if (rc != SQLITE_OK) {
        *error = sqlite::errorText(raw);
        return false;
    }
    sqlite::Statement select(db.get(), QStringLiteral("SELECT ID, page, body, note FROM tblMain ORDER BY ID"));
    while (select.step()) {
        earlier->ids.append(select.columnInt(0));
        earlier->pages.append(int(select.columnInt(1)));
        const QString body = select.columnText(2);
        earlier->keys.append(sectionalignment::textKey(body));
        earlier->bodies.append(body);
        earlier->notes.append(select.columnIsNull(3) ? std::nullopt : std::optional<QString>(select.columnText(3)));
    }
    if (!select.isValid() || !select.error().isEmpty()) {
        *error = select.error();
        return false;
    }
    return true;
}

/// \brief Carries each note of the earlier build to the section with its text:
/// sections are numbered afresh in every build, so a section inserted or removed
/// shifts every later ID. Returns the notes that found no place.
QList<notescollection::Entry> carryNotes(const Earlier &earlier, QList<BookRow> &rows)
{
    QList<quint64> keys;
    for (const BookRow &row : rows)
        keys.append(sectionalignment::textKey(row.body));
    const QList<sectionalignment::Match> matches = sectionalignment::align(earlier.keys, keys, [&](int i, int j) {
        return sectionalignment::stillRecognisable(earlier.bodies[i], rows[j].body);
    });
    QList<notescollection::Entry> lost;
    const auto neighbour = [&earlier](qsizetype k) {
        return k >= 0 && k < earlier.keys.size() ? std::optional<quint64>(earlier.keys[k]) : std::nullopt;
    };
    for (qsizetype i = 0; i < matches.size(); ++i) {
        if (!earlier.notes[i])
            continue;
        if (matches[i].to >= 0)
            rows[matches[i].to].note = earlier.notes[i];
        else if (isNote(*earlier.notes[i]))
            lost.append({earlier.ids[i], earlier.pages[i], sectionBeginning(earlier.bodies[i]), *earlier.notes[i],
                         notescollection::TextPlace{earlier.keys[i], neighbour(i - 1), neighbour(i + 1)}, QString()});
    }
    return lost;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        report(QStringLiteral("usage: makebook <source.txt> <out.mdb>"));
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QList<BookRow> rows;
    BookSourceError parseError;
    if (!readBookSourceFile(source, &rows, &parseError)) {
        // "file:line: reason", the form editors and build logs link to.
        const QString where = parseError.line > 0 ? QStringLiteral("%1:%2").arg(source).arg(parseError.line) : source;
        report(QStringLiteral("makebook: %1: %2").arg(where, parseError.reason));
        return 1;
    }
    if (rows.isEmpty()) {
        report(
            QStringLiteral("makebook: %1: no section found (a section starts with a line like [page 3])").arg(source));
        return 1;
    }

    Earlier earlier;
    QString notesError;
    if (!readEarlier(output, &earlier, &notesError)) {
        report(QStringLiteral("makebook: %1: the notes of the existing book could not be read (%2); "
                              "move it away to build a new one")
                   .arg(output, notesError));
        return 1;
    }
    if (const QList<notescollection::Entry> lost = carryNotes(earlier, rows); !lost.isEmpty()) {
        const QDate today = QDate::currentDate();
        const QString file = notesimport::setAsideName(QFileInfo(output).absolutePath(), today);
        if (!notesimport::writeSetAside(file, lost, today,
                                        QStringLiteral("Notes set aside when the book was built again: the text "
                                                       "they were written beside is no longer in its source."),
                                        &notesError)) {
            report(QStringLiteral("makebook: %1: %2").arg(file, notesError));
            return 1;
        }
        report(QStringLiteral("makebook: %1 note(s) stand beside text no longer in the source: kept in %2")
                   .arg(lost.size())
                   .arg(file));
    }

    QString writeError;
    if (!writeBook(output, rows, &writeError)) {
        report(QStringLiteral("makebook: %1").arg(writeError));
        return 1;
    }
    return 0;
}
