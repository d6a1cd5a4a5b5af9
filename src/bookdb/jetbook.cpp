#include "bookdb/jetbook.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <mdbtools.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace jetbook {

namespace {

struct HandleCloser {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
struct TableFreer {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using TableDef = std::unique_ptr<MdbTableDef, TableFreer>;

/// The columns of tblMain, in the order of BookRow.
enum Field { Id, Page, Roman, Body, Note, FieldCount };
const std::array<const char *, FieldCount> FieldNames{"ID", "page", "roman", "body", "note"};

int pageSize(Kind kind) { return kind == Kind::Jet3 ? 2048 : 4096; }

bool isNumberType(int type) { return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT; }
bool isTextType(int type) { return type == MDB_TEXT || type == MDB_MEMO; }

QString number(qint64 value) { return QLocale(QLocale::English).toString(value); }

Read failure(const QString &error)
{
    Read read;
    read.error = error;
    return read;
}

/// The column of tblMain by its name, found without regard to case; null when it has none.
MdbColumn *columnNamed(MdbTableDef *table, const char *name)
{
    for (guint i = 0; i < table->columns->len; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (g_ascii_strcasecmp(column->name, name) == 0)
            return column;
    }
    return nullptr;
}

/// The catalog entry of the table tblMain, found without regard to case; null when there is none.
MdbCatalogEntry *bookTable(MdbHandle *mdb, QStringList *others)
{
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        if (g_ascii_strcasecmp(entry->object_name, "tblMain") == 0)
            return entry;
        if (mdb_is_user_table(entry))
            others->append(QString::fromUtf8(entry->object_name));
    }
    return nullptr;
}

/// Whether libmdb's password field holds anything: a database password is set.
bool hasPassword(const MdbFile *file)
{
    return std::any_of(std::begin(file->db_passwd), std::end(file->db_passwd), [](char c) { return c != 0; });
}

constexpr int MemoFieldSize = 12;
using MemoField = std::array<char, MemoFieldSize>;

/// \brief Whether libmdb's reader of long values gives as many bytes as the
/// memo field says the text holds (its first four bytes: the length, under two
/// bits of its kind). It reads them into the column's own buffer.
bool memoWhole(MdbHandle *mdb, MdbColumn *column, MemoField field)
{
    const size_t declared = size_t(mdb_get_int32(field.data(), 0)) & 0x3fffffff;
    size_t total = 0;
    // Never more than it says: a chain of pages that loops is cut short here.
    for (size_t part = mdb_ole_read(mdb, column, field.data(), 4096); part > 0 && total <= declared;
         part = mdb_ole_read_next(mdb, column, field.data()))
        total += part;
    return total == declared;
}

/// \brief One pass over the rows with values bound to buffers of \a bindSize
/// bytes. *tooLong says whether a text may have been cut at the buffer's end.
std::optional<QList<BookRow>> readRows(MdbHandle *mdb, MdbTableDef *table,
                                       const std::array<MdbColumn *, FieldCount> &columns, size_t bindSize,
                                       bool *tooLong, int *withoutId, int *cut,
                                       const std::function<void(int)> &progress)
{
    mdb_set_bind_size(mdb, bindSize);
    std::array<std::vector<char>, FieldCount> buffers;
    std::array<int, FieldCount> lengths{};
    for (int f = 0; f < FieldCount; ++f) {
        buffers[f].assign(bindSize + 1, '\0');
        // Columns are numbered from 1 in the binding.
        if (mdb_bind_column(table, columns[f]->col_num + 1, buffers[f].data(), &lengths[f]) < 0)
            return std::nullopt;
    }
    *tooLong = false;
    *withoutId = 0;
    *cut = 0;
    // No room is made ahead for the rows the table definition counts: a damaged count may run to billions.
    QList<BookRow> rows;
    mdb_rewind_table(table);
    int told = -1;
    while (mdb_fetch_row(table)) {
        const auto text = [&](int f) {
            const int length = std::clamp(lengths[f], 0, int(bindSize));
            // libmdb ends a cut text at a whole character, so a cut one fills the buffer to within one.
            if (size_t(length) + 4 >= bindSize)
                *tooLong = true;
            return QString::fromUtf8(buffers[f].data(), length);
        };
        // A bound value cannot tell NULL from an empty text; the row's null mask can.
        std::array<MdbField, MDB_MAX_COLS> fields{};
        int start = 0;
        size_t size = 0;
        const int count = mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) == 0
            ? mdb_crack_row(table, start, size, fields.data())
            : 0;
        const auto isNull = [&](int f) {
            const int at = columns[f]->col_num;
            return at >= count || fields[size_t(at)].is_null;
        };
        BookRow row;
        bool idRead = false;
        row.ID = text(Id).toInt(&idRead);
        if (!idRead || isNull(Id))
            ++*withoutId;
        row.page = text(Page).toInt();
        if (!isNull(Roman))
            row.roman = text(Roman);
        row.body = text(Body);
        if (!isNull(Note))
            row.note = text(Note);
        rows.append(row);
        // libmdb gives what it could read of a long text whose pages are damaged: each must come whole.
        // Checked once the texts are taken, as the check reads into their buffers; the fields are
        // copied first, as reading one may read other pages over the row's.
        std::array<std::optional<MemoField>, FieldCount> memos;
        for (int f : {Roman, Body, Note}) {
            const MdbField &field = fields[size_t(columns[f]->col_num)];
            if (isNull(f) || columns[f]->col_type != MDB_MEMO)
                continue;
            if (field.siz < MemoFieldSize) {
                ++*cut;
                continue;
            }
            memos[f].emplace();
            std::memcpy(memos[f]->data(), field.value, MemoFieldSize);
        }
        for (int f : {Roman, Body, Note})
            if (memos[f] && !memoWhole(mdb, columns[f], *memos[f]))
                ++*cut;
        if (progress && table->num_rows > 0) {
            const int share = int(qMin<qint64>(100, qint64(rows.size()) * 100 / table->num_rows));
            if (share != told)
                progress(told = share);
        }
    }
    return rows;
}

} // namespace

Kind kindOf(const QString &path)
{
    // Only a file of its own is looked into: a pipe would lose what is read from it.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Kind::NotJet;
    const QByteArray start = file.read(0x18);
    if (start.size() < 0x18 || start[0] != 0)
        return Kind::NotJet;
    const QByteArray engine = start.mid(4, 15);
    if (engine == "Standard ACE DB")
        return Kind::Newer;
    if (engine != "Standard Jet DB")
        return Kind::NotJet;
    switch (start[0x14]) {
    case 0x00:
        return Kind::Jet3;
    case 0x01:
        return Kind::Jet4;
    default:
        return Kind::Newer;
    }
}

Read readHere(const QString &path, const std::function<void(int)> &progress)
{
    const Kind kind = kindOf(path);
    if (kind == Kind::NotJet)
        return failure(QStringLiteral("it is not a Jet database, or its beginning is damaged."));
    if (kind == Kind::Newer)
        return failure(QStringLiteral("it was made by Access 2007 or later (the .accdb format), which the reader "
                                      "does not read. Access can save it in the format of Access 2002-2003 (.mdb)."));
    // A file cut off by a copy that did not finish ends inside a page.
    const qint64 size = QFileInfo(path).size();
    const int page = pageSize(kind);
    if (size % page != 0 || size < 3 * page)
        return failure(QStringLiteral("it is cut off: its %1 bytes are not the whole %2-byte pages a Jet "
                                      "database is made of. A copy of it may not have finished.")
                           .arg(number(size), number(page)));
    const Handle mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        return failure(QStringLiteral("it is damaged: its first page cannot be read."));
    if (mdb->f->db_key != 0)
        return failure(QStringLiteral("it is encrypted. Decrypt it in the program that made it, then start again."));
    if (hasPassword(mdb->f))
        return failure(QStringLiteral("it is protected by a password. Remove the password in the program that "
                                      "made it, then start again."));
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return failure(QStringLiteral("it is damaged: the list of its tables cannot be read."));
    QStringList others;
    MdbCatalogEntry *entry = bookTable(mdb.get(), &others);
    if (!entry)
        return failure(others.isEmpty()
                           ? QStringLiteral("it holds no table tblMain, the table of the book's sections.")
                           : QStringLiteral("it holds no table tblMain, the table of the book's sections (its "
                                            "tables: %1).")
                                 .arg(others.join(QStringLiteral(", "))));
    const TableDef table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        return failure(QStringLiteral("it is damaged: the definition of its table tblMain cannot be read."));
    std::array<MdbColumn *, FieldCount> columns{};
    for (int f = 0; f < FieldCount; ++f) {
        columns[f] = columnNamed(table.get(), FieldNames[f]);
        const QString name = QString::fromLatin1(FieldNames[f]);
        if (!columns[f])
            return failure(QStringLiteral("its table tblMain has no column %1.").arg(name));
        const bool numeric = f == Id || f == Page;
        if (numeric ? !isNumberType(columns[f]->col_type) : !isTextType(columns[f]->col_type))
            return failure(QStringLiteral("the column %1 of its table tblMain holds %2, not %3.")
                               .arg(name, QString::fromUtf8(mdb_get_colbacktype_string(columns[f])),
                                    numeric ? QStringLiteral("whole numbers") : QStringLiteral("text")));
    }

    // A text longer than the buffers is read again with larger ones; none can be longer than the file,
    // written three bytes to each of the file's.
    const size_t largest = size_t(size) * 3 + 16;
    size_t bindSize = std::min<size_t>(largest, 1 << 20);
    std::optional<QList<BookRow>> rows;
    int withoutId = 0;
    int cut = 0;
    for (;;) {
        bool tooLong = false;
        rows = readRows(mdb.get(), table.get(), columns, bindSize, &tooLong, &withoutId, &cut, progress);
        if (!rows || !tooLong || bindSize >= largest)
            break;
        bindSize = std::min(largest, bindSize * 8);
    }
    if (!rows)
        return failure(QStringLiteral("it is damaged: the columns of its table tblMain cannot be read."));
    if (rows->isEmpty() && table->num_rows == 0)
        return failure(QStringLiteral("its table tblMain holds no sections."));
    if (rows->size() != qsizetype(table->num_rows))
        return failure(QStringLiteral("it is damaged: its table tblMain counts %1 sections, and %2 of them can be "
                                      "read.")
                           .arg(number(table->num_rows), number(rows->size())));
    if (cut > 0)
        return failure(QStringLiteral("it is damaged: %1 of the long texts of its table tblMain cannot be read "
                                      "whole.")
                           .arg(number(cut)));
    if (withoutId > 0)
        return failure(QStringLiteral("it is damaged: %1 of the sections of its table tblMain have no ID.")
                           .arg(number(withoutId)));
    std::stable_sort(rows->begin(), rows->end(), [](const BookRow &a, const BookRow &b) { return a.ID < b.ID; });
    for (qsizetype i = 1; i < rows->size(); ++i) {
        if ((*rows)[i].ID == (*rows)[i - 1].ID)
            return failure(
                QStringLiteral("it is damaged: two sections of its table tblMain have the ID %1.").arg((*rows)[i].ID));
    }
    Read read;
    read.rows = std::move(*rows);
    return read;
}

} // namespace jetbook
