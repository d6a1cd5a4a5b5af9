#include "notes/notescollection.h"

#include "bookdb/bookschema.h"
#include "bookdb/recordsource.h"
#include "bookdb/sqlite.h"
#include "search/headerswalk.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace notescollection {

namespace {

const QString Heading = QStringLiteral("The Trevokan: notes");
const QString Indent = QStringLiteral("    ");
const QString CrLf = QStringLiteral("\r\n");

QString dateText(const QDate &date) { return QLocale::c().toString(date, QStringLiteral("d MMMM yyyy")); }

/// A note's lines, whatever line breaks it was typed with.
QStringList noteLines(const QString &note)
{
    QString text = note;
    text.replace(CrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

const QString ImportedMarker = QStringLiteral("---- Imported note ----");

Read readNotes(const RecordSource &source)
{
    Read read;
    sqlite3 *db = source.handle();
    if (!db) {
        read.error = QStringLiteral("The book is not open.");
        return read;
    }
    // Only the first words of a section are shown, whatever its length.
    sqlite::Statement select(db,
                             QStringLiteral("SELECT ID, page, substr(body, 1, %1), note FROM tblMain "
                                            "WHERE %2 ORDER BY ID")
                                 .arg(SectionStartLength * 2)
                                 .arg(QLatin1String(HasNoteSql)));
    while (select.step())
        read.entries.append({select.columnInt(0), int(select.columnInt(1)), sectionBeginning(select.columnText(2)),
                             select.columnText(3)});
    if (!select.isValid() || !select.error().isEmpty()) {
        read.entries.clear();
        read.error = sqlite::explainedError(db, select.error());
    }
    return read;
}

std::optional<QMap<qint64, std::optional<QString>>> notesById(const RecordSource &source, QString *error)
{
    sqlite3 *db = source.handle();
    if (!db) {
        *error = QStringLiteral("The book is not open.");
        return std::nullopt;
    }
    QMap<qint64, std::optional<QString>> notes;
    sqlite::Statement select(db, QStringLiteral("SELECT ID, note FROM tblMain"));
    while (select.step())
        notes.insert(select.columnInt(0),
                     select.columnIsNull(1) ? std::nullopt : std::optional<QString>(select.columnText(1)));
    if (!select.isValid() || !select.error().isEmpty()) {
        *error = sqlite::explainedError(db, select.error());
        return std::nullopt;
    }
    return notes;
}

QString noteStart(const QString &note, int length)
{
    const QString first = noteLines(note).constFirst().trimmed();
    return first.size() > length ? first.left(length) + QStringLiteral("...") : first;
}

QString notesText(const QList<Entry> &entries, const QDate &date, const QString &intro)
{
    QString text = Heading + QStringLiteral(", as of ") + dateText(date) + CrLf;
    if (!intro.isEmpty())
        text += intro + CrLf;
    for (const Entry &entry : entries) {
        text += CrLf + QStringLiteral("Section %1, page %2: ").arg(entry.id).arg(entry.page) + entry.sectionStart
            + QStringLiteral("...") + CrLf;
        // Every line of the note stands indented, so no line of it can pass for a heading.
        for (const QString &line : noteLines(entry.note))
            text += Indent + line + CrLf;
    }
    return text;
}

QString notesHtml(const QList<Entry> &entries, const QDate &date)
{
    const QString title = Heading + QStringLiteral(", as of ") + dateText(date);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + title.toHtmlEscaped()
        + QStringLiteral("</title>\n<style>body { font-family: serif; max-width: 42em; margin: 2em auto; } "
                         "h2 { font-size: 1em; margin-bottom: 0.2em; } .section { font-weight: normal; "
                         "font-style: italic; } p { margin-top: 0.2em; }</style>\n</head>\n<body>\n<h1>")
        + title.toHtmlEscaped() + QStringLiteral("</h1>\n");
    for (const Entry &entry : entries) {
        QStringList lines;
        for (const QString &line : noteLines(entry.note))
            lines.append(line.toHtmlEscaped());
        html += QStringLiteral("<h2>Page %1 <span class=\"section\">%2...</span></h2>\n<p>%3</p>\n")
                    .arg(entry.page)
                    .arg(entry.sectionStart.toHtmlEscaped(), lines.join(QStringLiteral("<br>\n")));
    }
    return html + QStringLiteral("</body>\n</html>\n");
}

std::optional<QList<FileNote>> parseNotesText(const QString &text, QString *error)
{
    QStringList lines = noteLines(text);
    if (lines.isEmpty() || !lines.constFirst().startsWith(Heading)) {
        if (error)
            *error = QStringLiteral("The file is no notes file of the reader: its first line does not begin with \"")
                + Heading + QStringLiteral("\".");
        return std::nullopt;
    }
    static const QRegularExpression header(QStringLiteral("^Section (\\d+), page -?\\d+: "));
    QList<FileNote> notes;
    QStringList body;
    qint64 id = 0;
    const auto finish = [&] {
        // The empty lines between two notes belong to neither; an empty line of a note is written indented.
        while (!body.isEmpty() && body.constLast().isEmpty())
            body.removeLast();
        if (id > 0) {
            for (QString &line : body)
                if (line.startsWith(Indent))
                    line.remove(0, Indent.size());
            notes.append({id, body.join(CrLf)});
        }
        body.clear();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = header.match(lines[i]);
        if (match.hasMatch()) {
            finish();
            id = match.captured(1).toLongLong();
        } else if (id > 0) {
            body.append(lines[i]);
        }
    }
    finish();
    return notes;
}

ImportPlan planImport(const QMap<qint64, std::optional<QString>> &current, const QList<FileNote> &imported)
{
    ImportPlan plan;
    QMap<qint64, std::optional<QString>> book = current;
    for (const FileNote &note : imported) {
        // A note of one character is no note.
        if (note.note.size() <= 1)
            continue;
        const auto found = book.find(note.id);
        if (found == book.end()) {
            ++plan.notFound;
            continue;
        }
        const QString existing = found->value_or(QString());
        QString stored;
        if (existing.size() <= 1) {
            stored = note.note;
            ++plan.added;
        } else if (existing.contains(note.note)) {
            ++plan.alreadyThere;
            continue;
        } else {
            stored = existing + CrLf + CrLf + ImportedMarker + CrLf + note.note;
            ++plan.keptBeside;
        }
        *found = stored;
        plan.toStore.insert(note.id, stored);
    }
    return plan;
}

QString importMessage(const QString &path, const ImportPlan &plan)
{
    QStringList lines;
    if (plan.added)
        lines.append(QStringLiteral("%1 added to sections that had no note.").arg(plan.added));
    if (plan.keptBeside)
        lines.append(QStringLiteral("%1 kept beside a different note already there, after the line \"%2\".")
                         .arg(plan.keptBeside)
                         .arg(ImportedMarker));
    if (plan.alreadyThere)
        lines.append(QStringLiteral("%1 already in the book.").arg(plan.alreadyThere));
    if (plan.notFound)
        lines.append(QStringLiteral("%1 left out: their sections are not in this book.").arg(plan.notFound));
    if (lines.isEmpty())
        lines.append(QStringLiteral("The file held no notes."));
    return QStringLiteral("Notes read from ") + path + QStringLiteral(":\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

} // namespace notescollection
