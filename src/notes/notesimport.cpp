#include "notes/notesimport.h"

#include "app/fileexists.h"
#include "app/logging.h"
#include "bookdb/bookschema.h"
#include "bookdb/sectionalignment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

namespace notesimport {

namespace {

const QString CrLf = QStringLiteral("\r\n");

using notescollection::Entry;

/// Where each keyed entry's text stands in the book, by the book's index; -1 when it is not there.
class Placer {
public:
    Placer(const editionstore::Sections &book, const std::function<QString(int)> &beginning)
        : m_book(book)
        , m_beginning(beginning)
    {
    }

    /// The book's index for each entry, and whether its text was corrected
    /// since. An entry whose text stands in the book only where other entries
    /// of the file were placed is marked in *repeated.
    QList<sectionalignment::Match> place(const QList<Entry> &entries, QList<bool> *repeated)
    {
        *repeated = QList<bool>(entries.size(), false);
        QList<sectionalignment::Match> result(entries.size());
        QList<int> keyed;
        QList<quint64> keys;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].place) {
                keyed.append(int(i));
                keys.append(entries[i].place->key);
            }
        // Texts unchanged since the file was written, in the file's order.
        const QList<sectionalignment::Match> exact =
            sectionalignment::align(keys, m_book.keys, [](int, int) { return false; });
        std::vector<bool> taken(size_t(m_book.keys.size()), false);
        for (qsizetype k = 0; k < keyed.size(); ++k)
            if (exact[k].to >= 0) {
                result[keyed[k]] = exact[k];
                taken[size_t(exact[k].to)] = true;
            }
        // An entry out of the book's order (a file put together by hand) goes
        // to its text all the same, where no other entry went.
        for (qsizetype k = 0; k < keyed.size(); ++k) {
            if (exact[k].to >= 0)
                continue;
            const QList<int> same = positions().value(keys[k]);
            const auto free = std::find_if(same.cbegin(), same.cend(), [&taken](int p) { return !taken[size_t(p)]; });
            if (free != same.cend()) {
                result[keyed[k]] = {*free, false};
                taken[size_t(*free)] = true;
            } else if (!same.isEmpty()) {
                (*repeated)[keyed[k]] = true;
            }
        }
        // Of several entries for one text, the earliest in the file is placed.
        for (qsizetype k = 0; k < keyed.size(); ++k) {
            if (!(*repeated)[keyed[k]])
                continue;
            for (qsizetype later = k + 1; later < keyed.size(); ++later) {
                if (keys[later] == keys[k] && result[keyed[later]].to >= 0 && !(*repeated)[keyed[later]]) {
                    std::swap(result[keyed[k]], result[keyed[later]]);
                    (*repeated)[keyed[k]] = false;
                    (*repeated)[keyed[later]] = true;
                    break;
                }
            }
        }
        for (qsizetype k = 0; k < keyed.size(); ++k)
            if (result[keyed[k]].to < 0 && !(*repeated)[keyed[k]])
                result[keyed[k]] = corrected(entries[keyed[k]], taken);
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!entries[i].place)
                result[i] = {byBeginning(entries[i]), false};
        return result;
    }

private:
    /// The one section standing between the entry's neighbours, if it still begins recognisably alike.
    sectionalignment::Match corrected(const Entry &entry, const std::vector<bool> &taken)
    {
        // The section stands after the text keyed "after" and before the one keyed "before". With
        // book keys A, X, C and an entry B written between A and C, A is found at 0, so index 1 is
        // considered; the key at 2 is C, so X becomes the candidate.
        const notescollection::TextPlace &place = *entry.place;
        const int last = int(m_book.keys.size()) - 1;
        QList<int> candidates;
        // A place without a next key fits only the last section. An index one past the end, which
        // comes up when the previous text is the book's last, fails both forms of the test before
        // any key or flag is read at it.
        const auto consider = [&](int p) {
            const bool beforeFits = place.before ? p < last && m_book.keys[p + 1] == *place.before : p == last;
            if (p >= 0 && p <= last && beforeFits && !taken[size_t(p)])
                candidates.append(p);
        };
        // No previous key means the entry stood first in its book, so only the first section can
        // be its place.
        if (!place.after)
            consider(0);
        else
            for (int q : positions().value(*place.after))
                consider(q + 1);
        // Neighbours that recur in the book can give several candidates, and then none is chosen.
        // The first words are fetched only for a sole candidate.
        if (candidates.size() == 1
            && sectionalignment::stillRecognisable(entry.sectionStart, m_beginning(candidates.constFirst())))
            return {candidates.constFirst(), true};
        return {};
    }

    /// An older file's entry: the section that begins with its words, its own ID deciding between several.
    int byBeginning(const Entry &entry)
    {
        // Built on first use, since it asks for the first words of every section in the book; a
        // file whose entries all name their place never causes that. Both sides are simplified, so
        // differences in spacing and line breaks do not matter.
        if (m_byBeginning.isEmpty())
            for (int i = 0; i < m_book.keys.size(); ++i)
                m_byBeginning[m_beginning(i).simplified()].append(i);
        const QList<int> candidates = m_byBeginning.value(entry.sectionStart.simplified());
        for (int i : candidates)
            if (m_book.ids[i] == entry.id)
                return i;
        // A sole candidate is taken even when its ID differs from the entry's. If sections 12 and
        // 40 begin alike, an entry with ID 40 goes to the second, but one with ID 7 gives -1 and
        // is set aside.
        return candidates.size() == 1 ? candidates.constFirst() : -1;
    }

    // Lists every index for a key, as the same text can stand in the book more than once. Built on
    // first use, because only corrected needs it.
    const QHash<quint64, QList<int>> &positions()
    {
        if (m_positions.isEmpty())
            for (int i = 0; i < m_book.keys.size(); ++i)
                m_positions[m_book.keys[i]].append(i);
        return m_positions;
    }

    // Both are references, so a Placer must not outlive the sections and the function it was
    // given; planImport uses it within a single expression.
    const editionstore::Sections &m_book;
    const std::function<QString(int)> &m_beginning;
    QHash<quint64, QList<int>> m_positions;
    QHash<QString, QList<int>> m_byBeginning;
};

} // namespace

const QString ImportedMarker = QStringLiteral("---- Imported note ----");

int notesIn(const QList<Entry> &entries)
{
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const Entry &entry) { return isNote(entry.note); }));
}

int highlightsIn(const QList<Entry> &entries)
{
    int count = 0;
    for (const Entry &entry : entries)
        count += int(entry.highlights.size());
    return count;
}

ImportPlan planImport(const editionstore::Sections &book, const std::function<QString(int)> &beginning,
                      const std::function<QString(int)> &body, const notescollection::FileNotes &file)
{
    ImportPlan plan;
    plan.unreadableLines = file.unreadableLines;
    QList<bool> repeated;
    const QList<sectionalignment::Match> places = Placer(book, beginning).place(file.entries, &repeated);
    QHash<qint64, QString> notes = book.notes;
    // The highlights in the book, and those this import adds, by section: none is added twice.
    QHash<qint64, QList<bookhighlights::Highlight>> highlights;
    for (const bookhighlights::Highlight &highlight : book.highlights)
        highlights[highlight.sectionId].append(highlight);
    for (qsizetype i = 0; i < file.entries.size(); ++i) {
        const Entry &entry = file.entries[i];
        const bool hasNote = isNote(entry.note);
        if (!hasNote && entry.highlights.isEmpty()) {
            ++plan.empty;
            continue;
        }
        const int at = places[i].to;
        if (at < 0) {
            if (repeated[i])
                plan.setAsideRepeated.append(int(plan.setAside.size()));
            plan.setAside.append(entry);
            continue;
        }
        const qint64 id = book.ids[at];
        // The highlights first: those whose words are gone go aside in an entry of their own, without the note.
        Entry aside = entry;
        aside.note.clear();
        aside.highlights.clear();
        std::optional<QString> text;
        for (const bookhighlights::Highlight &highlight : entry.highlights) {
            if (!text)
                text = body(at);
            const std::optional<bookhighlights::Span> span =
                bookhighlights::placeWords(*text, highlight.words, highlight.start);
            if (!span) {
                aside.highlights.append(highlight);
                continue;
            }
            bookhighlights::Highlight placed = highlight;
            placed.rowId = 0;
            placed.sectionId = id;
            placed.start = span->start;
            placed.length = span->length;
            placed.words = text->mid(span->start, span->length);
            QList<bookhighlights::Highlight> &there = highlights[id];
            if (std::any_of(there.cbegin(), there.cend(), [&placed](const bookhighlights::Highlight &other) {
                    return other.start == placed.start && other.length == placed.length
                        && other.colour == placed.colour;
                })) {
                ++plan.highlightsAlreadyThere;
                continue;
            }
            there.append(placed);
            plan.highlightsToStore.append(placed);
        }
        if (!aside.highlights.isEmpty())
            plan.setAside.append(aside);
        if (!hasNote)
            continue;
        const QString existing = notes.value(id);
        QString stored;
        if (!isNote(existing)) {
            stored = entry.note;
            ++plan.added;
        } else if (existing.contains(entry.note)) {
            ++plan.alreadyThere;
            continue;
        } else {
            stored = existing + CrLf + CrLf + ImportedMarker + CrLf + entry.note;
            ++plan.keptBeside;
        }
        if (places[i].corrected)
            plan.correctedPages.append(book.pages[at]);
        notes.insert(id, stored);
        plan.toStore.insert(id, stored);
    }
    return plan;
}

QString setAsideName(const QString &folder, const QDate &today)
{
    return unusedFileName(folder, QStringLiteral("trevok-notes-set-aside-") + today.toString(Qt::ISODate),
                          QStringLiteral(".txt"));
}

QString sameSetAside(const QString &folder, const QList<notescollection::Entry> &entries, const QString &intro)
{
    // Everything after the heading's line, which holds the day it was written.
    const auto afterHeading = [](const QByteArray &text) { return text.mid(text.indexOf('\n') + 1); };
    const QByteArray wanted = afterHeading(notescollection::notesText(entries, QDate(), intro).toUtf8());
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({QStringLiteral("trevok-notes-set-aside-*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.size() < wanted.size() || file.size() > wanted.size() + 200 || !file.open(QIODevice::ReadOnly))
            continue;
        if (afterHeading(file.readAll()) == wanted)
            return file.fileName();
    }
    return QString();
}

bool writeSetAside(const QString &path, const QList<notescollection::Entry> &entries, const QDate &today,
                   const QString &intro, QString *error)
{
    // QSaveFile puts the file in place only on commit, so a failed write leaves no half-written
    // file at the path. The error pointer must not be null, as it is written to on failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(notescollection::notesText(entries, today, intro).toUtf8()) < 0
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    const int highlights = highlightsIn(entries);
    if (highlights == 0)
        qCWarning(lcTrevok).nospace() << entries.size() << " notes set aside in " << path;
    else
        qCWarning(lcTrevok).nospace() << notesIn(entries) << " notes and " << highlights << " highlights set aside in "
                                      << path;
    return true;
}

QString pagesText(QList<int> pages)
{
    // std::unique drops only equal neighbours, so the pages are sorted first: 7, 5, 7 becomes
    // "pages 5 and 7".
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    QStringList numbers;
    for (int page : pages)
        numbers.append(QString::number(page));
    // The list must hold at least one page, since takeLast below needs an element; importMessage
    // checks this before it calls.
    if (numbers.size() == 1)
        return QStringLiteral("page ") + numbers.constFirst();
    const QString last = numbers.takeLast();
    return QStringLiteral("pages ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString importMessage(const QString &path, const ImportPlan &plan, const QString &setAsideFile)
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
    if (!plan.correctedPages.isEmpty())
        lines.append(QStringLiteral("The notes on %1 now stand beside text that was corrected since they were written.")
                         .arg(pagesText(plan.correctedPages)));
    if (!plan.highlightsToStore.isEmpty())
        lines.append(plan.highlightsToStore.size() == 1
                         ? QStringLiteral("1 highlight placed on its words.")
                         : QStringLiteral("%1 highlights placed on their words.").arg(plan.highlightsToStore.size()));
    if (plan.highlightsAlreadyThere)
        lines.append(plan.highlightsAlreadyThere == 1
                         ? QStringLiteral("1 highlight already in the book.")
                         : QStringLiteral("%1 highlights already in the book.").arg(plan.highlightsAlreadyThere));
    // Why each was set aside, a line each; the last names the file that keeps them all.
    QList<Entry> missing;
    qsizetype repeatedCount = 0;
    for (qsizetype i = 0; i < plan.setAside.size(); ++i) {
        if (plan.setAsideRepeated.contains(int(i)))
            ++repeatedCount;
        else
            missing.append(plan.setAside[i]);
    }
    const int highlightsAside = highlightsIn(missing);
    const int notesAside = highlightsAside == 0 ? int(missing.size()) : notesIn(missing);
    QStringList reasons;
    if (notesAside == 1)
        reasons.append(QStringLiteral("1 set aside: the text it was written beside is not in this book."));
    else if (notesAside > 1)
        reasons.append(
            QStringLiteral("%1 set aside: the text they were written beside is not in this book.").arg(notesAside));
    if (repeatedCount > 0)
        reasons.append(
            QStringLiteral("%1 set aside: an earlier entry of the file for the same section was placed there.")
                .arg(repeatedCount));
    if (highlightsAside > 0)
        reasons.append(
            highlightsAside == 1
                ? QStringLiteral("1 highlight set aside: its words are not in this book.")
                : QStringLiteral("%1 highlights set aside: their words are not in this book.").arg(highlightsAside));
    if (!reasons.isEmpty()) {
        const qsizetype kept = notesAside + repeatedCount + highlightsAside;
        reasons.last() +=
            (kept == 1 ? QStringLiteral(" It is kept in\r\n") : QStringLiteral(" They are kept in\r\n")) + setAsideFile;
        lines.append(reasons);
    }
    if (plan.empty)
        lines.append(QStringLiteral("%1 left out: they hold no text.").arg(plan.empty));
    if (!plan.unreadableLines.isEmpty()) {
        QStringList numbers;
        for (int line : plan.unreadableLines.mid(0, 10))
            numbers.append(QString::number(line));
        if (plan.unreadableLines.size() > 10)
            numbers.append(QStringLiteral("..."));
        lines.append(QStringLiteral("%1 line(s) of the file could not be read and were left out (line %2): a "
                                    "heading reads \"Section <number>, page <number>: <first words>\", and a "
                                    "note's lines are indented by four blanks.")
                         .arg(plan.unreadableLines.size())
                         .arg(numbers.join(QStringLiteral(", "))));
    }
    if (lines.isEmpty())
        lines.append(QStringLiteral("The file held no notes."));
    return QStringLiteral("Notes read from ") + path + QStringLiteral(":\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

} // namespace notesimport
