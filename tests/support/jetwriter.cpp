#include "support/jetwriter.h"

#include <QFile>
#include <QStringEncoder>

#include <array>
#include <optional>
#include <utility>

namespace jet {

namespace {

void put16(QByteArray &bytes, qsizetype at, quint32 value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char((value >> 8) & 0xff);
}

void put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    put16(bytes, at, value & 0xffff);
    put16(bytes, at + 2, value >> 16);
}

void append16(QByteArray &bytes, quint32 value)
{
    bytes.append(2, '\0');
    put16(bytes, bytes.size() - 2, value);
}

void append32(QByteArray &bytes, quint32 value)
{
    bytes.append(4, '\0');
    put32(bytes, bytes.size() - 4, value);
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    put32(bytes, 0, value);
    return bytes;
}

/// RC4 over length bytes from \a from: the format hides part of its first page with it, and an encrypted
/// database every other page.
void rc4(QByteArray &data, qsizetype from, qsizetype length, const QByteArray &key)
{
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + quint8(key[i % key.size()])) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    int i = 0;
    int j = 0;
    for (qsizetype n = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        data[from + n] = char(quint8(data[from + n]) ^ s[(s[size_t(i)] + s[size_t(j)]) & 0xff]);
    }
}

/// The key that hides the first page's settings, the same in every file.
const QByteArray HeaderKey("\xc7\xda\x39\x6b", 4);

/// A data pointer: the row number in the low byte, the page above it.
quint32 pointer(int page, int row) { return (quint32(page) << 8) | quint32(row); }

bool isFixed(Type type) { return type == Type::Integer || type == Type::Long; }

int fixedSize(Type type) { return type == Type::Long ? 4 : 2; }

/// Rows put one below the other from the end of a page, as data and long-value pages hold them.
class RowPage {
public:
    /// Page \a page of \a pages, which may grow meanwhile.
    RowPage(QList<QByteArray> *pages, int page, int header)
        : m_pages(pages)
        , m_page(page)
        , m_header(header)
        , m_top(int(pages->at(page).size()))
    {
    }

    int rows() const { return int(m_offsets.size()); }
    bool fits(qsizetype length) const { return m_top - length >= m_header + 2 * (rows() + 1); }

    /// Puts the row on the page; its row number.
    int add(const QByteArray &row)
    {
        m_top -= int(row.size());
        (*m_pages)[m_page].replace(m_top, row.size(), row);
        m_offsets.append(m_top);
        return rows() - 1;
    }

    /// Writes the row count, the row offsets and the free space.
    void finish(int rowCountAt)
    {
        QByteArray &page = (*m_pages)[m_page];
        put16(page, rowCountAt, quint32(rows()));
        for (int i = 0; i < rows(); ++i)
            put16(page, rowCountAt + 2 + 2 * i, quint32(m_offsets[i]));
        put16(page, 2, quint32(m_top - m_header - 2 * rows()));
    }

private:
    QList<QByteArray> *m_pages;
    int m_page;
    int m_header;
    int m_top;
    QList<int> m_offsets;
};

class Writer {
public:
    explicit Writer(const Options &options)
        : m_options(options)
        , m_jet4(options.version == Version::Jet4)
        , m_pageSize(m_jet4 ? 4096 : 2048)
        , m_rowCountAt(m_jet4 ? 12 : 8)
    {
    }

    QByteArray write(const QList<Table> &tables, Layout *layout)
    {
        m_layout.pageSize = m_pageSize;
        newPage(); // the definition of the database, filled in last
        const int usage = newPage();
        const int catalog = newPage();
        Q_ASSERT(catalog == 2);
        for (qsizetype i = 0; i < tables.size(); ++i)
            m_layout.definitionPages.append(newPage());
        writeTable(catalogTable(tables), catalog, true);
        for (qsizetype i = 0; i < tables.size(); ++i)
            writeTable(tables[i], m_layout.definitionPages[i], false);
        finishLongValuePage();
        writeGlobalUsage(usage);
        writeDefinitionPage();
        if (m_options.databaseKey != 0)
            for (int page = 1; page < m_pages.size(); ++page)
                rc4(m_pages[page], 0, m_pageSize, littleEndian32(m_options.databaseKey ^ quint32(page)));
        if (layout)
            *layout = m_layout;
        QByteArray file;
        file.reserve(qsizetype(m_pages.size()) * m_pageSize);
        for (const QByteArray &page : m_pages)
            file += page;
        return file;
    }

    /// A text as the file keeps it: Jet 3 in its code page, Jet 4 in UCS-2, compressed where that is shorter.
    QByteArray textBytes(const QString &text, bool memo) const
    {
        if (!m_jet4)
            return encoded(text);
        // A long memo is never compressed, nor a text holding a character whose low byte is zero.
        bool compressible = m_options.compressText && !(memo && text.size() > 1024);
        for (QChar c : text)
            if ((c.unicode() & 0xff) == 0)
                compressible = false;
        QByteArray plain;
        for (QChar c : text)
            append16(plain, c.unicode());
        if (!compressible)
            return plain;
        // The mark, then single bytes; a zero byte switches between single bytes and pairs.
        QByteArray packed("\xff\xfe", 2);
        bool single = true;
        for (QChar c : text) {
            const bool low = c.unicode() <= 0xff;
            if (low != single) {
                packed.append('\0');
                single = low;
            }
            if (single)
                packed.append(char(c.unicode()));
            else
                append16(packed, c.unicode());
        }
        return packed.size() < plain.size() ? packed : plain;
    }

private:
    int newPage()
    {
        m_pages.append(QByteArray(m_pageSize, '\0'));
        return int(m_pages.size()) - 1;
    }

    int dataHeader() const { return m_rowCountAt + 2; }

    /// A data or long-value page: its type, the constant 1, and the table it belongs to (or "LVAL").
    RowPage startRowPage(int page, const QByteArray &owner)
    {
        QByteArray &bytes = m_pages[page];
        bytes[0] = 0x01;
        bytes[1] = 0x01;
        bytes.replace(4, 4, owner);
        return RowPage(&m_pages, page, dataHeader());
    }

    QByteArray name(const QString &text) const
    {
        if (m_jet4) {
            QByteArray bytes;
            append16(bytes, quint32(text.size() * 2));
            for (QChar c : text)
                append16(bytes, c.unicode());
            return bytes;
        }
        QByteArray bytes = encoded(text);
        bytes.prepend(char(bytes.size()));
        return bytes;
    }

    QByteArray encoded(const QString &text) const
    {
        QStringEncoder encoder(QStringLiteral("windows-%1").arg(m_options.codePage).toLatin1().constData());
        return encoder.encode(text);
    }

    /// A long value on long-value pages: the first 4 bytes of its memo field (length and kind) and where it is.
    std::pair<quint32, quint32> storeLongValue(const QByteArray &bytes)
    {
        const int single = m_pageSize - dataHeader() - 2;
        if (bytes.size() <= single) {
            if (!m_longValues || !m_longValues->fits(bytes.size())) {
                finishLongValuePage();
                m_longValuePage = newPage();
                m_layout.longValuePages.append(m_longValuePage);
                m_longValues.emplace(startRowPage(m_longValuePage, "LVAL"));
            }
            const int row = m_longValues->add(bytes);
            return {0x40000000u | quint32(bytes.size()), pointer(m_longValuePage, row)};
        }
        // Too long for one page: a chain of pages, each row led by the pointer to the next.
        const int chunk = single - 4;
        QList<int> pages;
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            pages.append(newPage());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            QByteArray row = littleEndian32(i + 1 < pages.size() ? pointer(pages[i + 1], 0) : 0);
            row += bytes.mid(i * chunk, chunk);
            RowPage page = startRowPage(pages[i], "LVAL");
            page.add(row);
            page.finish(m_rowCountAt);
            m_layout.longValuePages.append(pages[i]);
        }
        return {quint32(bytes.size()), pointer(pages.constFirst(), 0)};
    }

    void finishLongValuePage()
    {
        if (m_longValues)
            m_longValues->finish(m_rowCountAt);
        m_longValues.reset();
    }

    QByteArray memoField(const QString &text, bool inRow)
    {
        const QByteArray bytes = textBytes(text, true);
        QByteArray field;
        if (inRow) {
            append32(field, 0x80000000u | quint32(bytes.size()));
            append32(field, 0);
            append32(field, 0);
            return field + bytes;
        }
        const auto [length, where] = storeLongValue(bytes);
        append32(field, length);
        append32(field, where);
        append32(field, 0);
        return field;
    }

    /// One row as the format lays it out: the column count, the fixed columns,
    /// the variable ones, then from the end backwards the null mask, the count
    /// of variable columns, their offsets and the end of their data.
    QByteArray row(const Table &table, const QVariantList &values, bool memosInRow)
    {
        const qsizetype count = table.columns.size();
        QByteArray row;
        if (m_jet4)
            append16(row, quint32(count));
        else
            row.append(char(count));
        QByteArray nulls((count + 7) / 8, '\0');
        const auto present = [&nulls](qsizetype column) {
            nulls[column / 8] = char(nulls[column / 8] | (1 << (column % 8)));
        };
        for (qsizetype c = 0; c < count; ++c) {
            const Column &column = table.columns[c];
            if (!isFixed(column.type))
                continue;
            QByteArray value(fixedSize(column.type), '\0');
            if (!values[c].isNull()) {
                const qint64 number = values[c].toLongLong();
                if (column.type == Type::Long)
                    put32(value, 0, quint32(number));
                else
                    put16(value, 0, quint32(number));
                present(c);
            }
            row += value;
        }
        QList<int> starts;
        for (qsizetype c = 0; c < count; ++c) {
            const Column &column = table.columns[c];
            if (isFixed(column.type))
                continue;
            starts.append(int(row.size()));
            if (values[c].isNull())
                continue;
            present(c);
            const QString text = values[c].toString();
            if (column.type == Type::Text)
                row += textBytes(text, false);
            else if (column.type == Type::Memo)
                row += memoField(text, memosInRow && textBytes(text, true).size() <= m_options.inlineMemo);
        }
        const auto appendOffset = [this, &row](int value) {
            if (m_jet4)
                append16(row, quint32(value));
            else
                row.append(char(value));
        };
        appendOffset(int(row.size()));
        for (qsizetype v = starts.size() - 1; v >= 0; --v)
            appendOffset(starts[v]);
        appendOffset(int(starts.size()));
        return row + nulls;
    }

    int maxRow() const { return m_jet4 ? m_pageSize - dataHeader() - 2 : 255; }

    void writeTable(const Table &table, int definition, bool system)
    {
        // Rows first, so that the definition can say where they are.
        QList<int> dataPages;
        std::optional<RowPage> page;
        const auto finishPage = [&] {
            if (page)
                page->finish(m_rowCountAt);
            page.reset();
        };
        for (const QVariantList &values : table.rows) {
            QByteArray bytes = row(table, values, true);
            // A row too long for its page (Jet 3 offsets are single bytes) keeps its memos apart.
            if (bytes.size() > maxRow())
                bytes = row(table, values, false);
            Q_ASSERT(bytes.size() <= maxRow());
            if (!page || !page->fits(bytes.size())) {
                finishPage();
                dataPages.append(newPage());
                page.emplace(startRowPage(dataPages.constLast(), littleEndian32(quint32(definition))));
            }
            page->add(bytes);
        }
        finishPage();
        if (!system)
            m_layout.dataPages.append(dataPages);

        // The usage maps: which pages hold the table's rows, and which have room (none is said to).
        const int mapPage = newPage();
        RowPage maps = startRowPage(mapPage, littleEndian32(quint32(definition)));
        maps.add(usageMap(dataPages));
        maps.add(usageMap({}));
        maps.finish(m_rowCountAt);

        writeDefinition(table, definition, system, pointer(mapPage, 0), pointer(mapPage, 1));
    }

    /// A table's usage map: a bitmap from a first page, or, when its pages reach too far for one, pointers to
    /// pages that are bitmaps themselves.
    QByteArray usageMap(const QList<int> &pages)
    {
        const int mapLength = m_jet4 ? 64 : 128;
        const int first = pages.isEmpty() ? 0 : pages.constFirst();
        const int reach = (mapLength - 5) * 8;
        if (pages.isEmpty() || pages.constLast() - first < reach) {
            QByteArray map(mapLength, '\0');
            put32(map, 1, quint32(first));
            for (int p : pages)
                map[5 + (p - first) / 8] = char(map[5 + (p - first) / 8] | (1 << ((p - first) % 8)));
            return map;
        }
        const int perMapPage = (m_pageSize - 4) * 8;
        QByteArray map(1, '\x01');
        const int mapPages = pages.constLast() / perMapPage + 1;
        QList<int> bitmaps;
        for (int i = 0; i < mapPages; ++i) {
            bitmaps.append(newPage());
            m_pages[bitmaps.constLast()][0] = 0x05;
            m_pages[bitmaps.constLast()][1] = 0x01;
            append32(map, quint32(bitmaps.constLast()));
        }
        for (int p : pages) {
            QByteArray &bitmap = m_pages[bitmaps[p / perMapPage]];
            const int bit = p % perMapPage;
            bitmap[4 + bit / 8] = char(bitmap[4 + bit / 8] | (1 << (bit % 8)));
        }
        return map;
    }

    void writeDefinition(const Table &table, int page, bool system, quint32 usedPages, quint32 freePages)
    {
        QByteArray &bytes = m_pages[page];
        bytes[0] = 0x02;
        bytes[1] = 0x01;
        if (!m_jet4) {
            bytes[2] = 'V';
            bytes[3] = 'C';
        }
        const qsizetype count = table.columns.size();
        int variables = 0;
        for (const Column &column : table.columns)
            variables += isFixed(column.type) ? 0 : 1;
        QByteArray block;
        // After the length (filled in below): the row count, no autonumber, the kind of table, the columns.
        append32(block, 0);
        if (m_jet4)
            append32(block, 0);
        append32(block, quint32(table.rows.size()));
        append32(block, 0);
        if (m_jet4)
            block.append(16, '\0');
        block.append(char(system ? 0x53 : 0x4e));
        append16(block, quint32(count));
        append16(block, quint32(variables));
        append16(block, quint32(count));
        append32(block, 0); // no indexes
        append32(block, 0);
        append32(block, usedPages);
        append32(block, freePages);
        int fixedAt = 0;
        int variableAt = 0;
        for (qsizetype c = 0; c < count; ++c) {
            const Column &column = table.columns[c];
            const bool fixed = isFixed(column.type);
            const bool text = column.type == Type::Text || column.type == Type::Memo;
            const int length = fixed ? fixedSize(column.type) : column.type == Type::Text ? (m_jet4 ? 510 : 255) : 0;
            block.append(char(column.type));
            if (m_jet4)
                append32(block, 0);
            append16(block, quint32(c));
            append16(block, fixed ? 0 : quint32(variableAt));
            append16(block, quint32(c));
            if (m_jet4) {
                append16(block, text ? 0x409 : 0);
                append16(block, 0);
                block.append(char(fixed ? 0x03 : 0x02));
                block.append(char(text && m_options.compressText ? 0x01 : 0x00));
                append32(block, 0);
            } else {
                append16(block, 0);
                append16(block, text ? 0x409 : 0);
                append16(block, text ? m_options.codePage : 0);
                block.append(char(fixed ? 0x03 : 0x02));
            }
            append16(block, fixed ? quint32(fixedAt) : 0);
            append16(block, quint32(length));
            if (fixed)
                fixedAt += length;
            else
                ++variableAt;
        }
        for (const Column &column : table.columns)
            block += name(column.name);
        append16(block, 0xffff);
        put32(block, 0, quint32(block.size()));
        Q_ASSERT(8 + block.size() <= m_pageSize);
        bytes.replace(8, block.size(), block);
        if (m_jet4)
            put16(bytes, 2, quint32(m_pageSize - 8 - block.size() - 8));
    }

    /// MSysObjects: the container of the tables, itself, and each table by its definition page.
    Table catalogTable(const QList<Table> &tables) const
    {
        Table catalog{QStringLiteral("MSysObjects"),
                      {{QStringLiteral("Id"), Type::Long},
                       {QStringLiteral("ParentId"), Type::Long},
                       {QStringLiteral("Name"), Type::Text},
                       {QStringLiteral("Type"), Type::Integer},
                       {QStringLiteral("Flags"), Type::Long},
                       {QStringLiteral("LvProp"), Type::LongBinary}},
                      {}};
        const qint64 tablesContainer = 0x0f000001;
        catalog.rows.append(
            {tablesContainer, qint64(0x0f000000), QStringLiteral("Tables"), 3, qint64(0x80000000u), QVariant()});
        catalog.rows.append(
            {qint64(2), tablesContainer, QStringLiteral("MSysObjects"), 1, qint64(0x80000002u), QVariant()});
        for (qsizetype i = 0; i < tables.size(); ++i)
            catalog.rows.append(
                {qint64(m_layout.definitionPages[i]), tablesContainer, tables[i].name, 1, qint64(0), QVariant()});
        return catalog;
    }

    /// Page 1: every page of the file is in use.
    void writeGlobalUsage(int page)
    {
        RowPage rows = startRowPage(page, littleEndian32(0));
        QByteArray map(m_pageSize - dataHeader() - 2, '\0');
        for (int p = 0; p < m_pages.size() && 5 + p / 8 < map.size(); ++p)
            map[5 + p / 8] = char(map[5 + p / 8] | (1 << (p % 8)));
        rows.add(map);
        rows.finish(m_rowCountAt);
    }

    /// Page 0: the engine's name, the version, and the settings the header key hides.
    void writeDefinitionPage()
    {
        QByteArray &bytes = m_pages[0];
        bytes[0] = 0x00;
        bytes[1] = 0x01;
        bytes.replace(4, 15, QByteArray("Standard Jet DB"));
        bytes[0x14] = char(m_jet4 ? 0x01 : 0x00);
        if (m_jet4)
            put32(bytes, 0x6e, 0x409);
        else
            put16(bytes, 0x3a, 0x409);
        put16(bytes, 0x3c, m_options.codePage);
        put32(bytes, 0x3e, m_options.databaseKey);
        const QString password = m_options.password.left(20);
        if (m_jet4) {
            for (qsizetype i = 0; i < password.size(); ++i)
                put16(bytes, 0x42 + 2 * i, password[i].unicode());
        } else {
            const QByteArray text = encoded(password);
            bytes.replace(0x42, text.size(), text);
        }
        rc4(bytes, 0x18, m_jet4 ? 128 : 126, HeaderKey);
    }

    const Options m_options;
    const bool m_jet4;
    const int m_pageSize;
    const int m_rowCountAt;
    QList<QByteArray> m_pages;
    Layout m_layout;
    int m_longValuePage = 0;
    std::optional<RowPage> m_longValues;
};

} // namespace

QByteArray storedText(const QString &text, bool memo, const Options &options)
{
    return Writer(options).textBytes(text, memo);
}

QByteArray write(const QList<Table> &tables, const Options &options, Layout *layout)
{
    return Writer(options).write(tables, layout);
}

bool writeFile(const QString &path, const QList<Table> &tables, const Options &options, Layout *layout)
{
    const QByteArray bytes = write(tables, options, layout);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

Table bookTable(const QList<BookRow> &rows)
{
    Table table{QStringLiteral("tblMain"),
                {{QStringLiteral("ID"), Type::Long},
                 {QStringLiteral("page"), Type::Integer},
                 {QStringLiteral("roman"), Type::Text},
                 {QStringLiteral("body"), Type::Memo},
                 {QStringLiteral("note"), Type::Memo}},
                {}};
    for (const BookRow &row : rows)
        table.rows.append({qint64(row.ID), qint64(row.page), row.roman ? QVariant(*row.roman) : QVariant(),
                           QVariant(row.body), row.note ? QVariant(*row.note) : QVariant()});
    return table;
}

} // namespace jet
