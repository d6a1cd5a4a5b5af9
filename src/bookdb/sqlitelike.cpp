#include "bookdb/sqlitelike.h"

#include "bookdb/likepattern.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <memory>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

QStringDecoder makeUtf8Decoder()
{
    // Stateless: every value is decoded on its own. A leading byte order mark
    // is part of the text, as it is for SQLite.
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// Lives as SQLite auxiliary data of the pattern argument, so one statement
// compiles its pattern once and reuses one decoding buffer for every row.
struct CompiledLike {
    explicit CompiledLike(QStringView patternText)
        : pattern(patternText)
    {
    }

    QStringView decode(QByteArrayView utf8)
    {
        const qsizetype needed = decoder.requiredSpace(utf8.size());
        if (qsizetype(buffer.size()) < needed)
            buffer.resize(size_t(needed));
        const QChar *end = decoder.appendToBuffer(buffer.data(), utf8);
        return QStringView(buffer.data(), end - buffer.data());
    }

    LikePattern pattern;
    QStringDecoder decoder = makeUtf8Decoder();
    std::vector<QChar> buffer;
};

void deleteCompiledLike(void *compiled) { delete static_cast<CompiledLike *>(compiled); }

// SQLite hands out a null pointer for an empty value as well as when it runs
// out of memory; only the latter is an error.
bool outOfMemory(sqlite3_context *context)
{
    return sqlite3_errcode(sqlite3_context_db_handle(context)) == SQLITE_NOMEM;
}

std::optional<QByteArrayView> utf8Of(sqlite3_context *context, sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        return outOfMemory(context) ? std::nullopt : std::optional(QByteArrayView());
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

std::optional<QStringView> utf16Of(sqlite3_context *context, sqlite3_value *value)
{
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(value));
    if (!text)
        return outOfMemory(context) ? std::nullopt : std::optional(QStringView());
    return QStringView(text, sqlite3_value_bytes16(value) / 2);
}

// like(pattern, text): SQLite rewrites `text LIKE pattern` into this call.
// With Utf16 the text is read in place from a UTF-16 database; otherwise
// UTF-8 is decoded into the statement's buffer.
template<bool Utf16>
void likeFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    try {
        std::unique_ptr<CompiledLike> fresh;
        auto *compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(context, 0));
        if (!compiled) {
            QString patternText;
            if constexpr (Utf16) {
                const std::optional<QStringView> utf16 = utf16Of(context, argv[0]);
                if (!utf16)
                    return sqlite3_result_error_nomem(context);
                patternText = utf16->toString();
            } else {
                const std::optional<QByteArrayView> utf8 = utf8Of(context, argv[0]);
                if (!utf8)
                    return sqlite3_result_error_nomem(context);
                QStringDecoder decoder = makeUtf8Decoder();
                patternText = decoder.decode(*utf8);
            }
            fresh = std::make_unique<CompiledLike>(patternText);
            compiled = fresh.get();
        }

        QStringView text;
        if constexpr (Utf16) {
            const std::optional<QStringView> utf16 = utf16Of(context, argv[1]);
            if (!utf16)
                return sqlite3_result_error_nomem(context);
            text = *utf16;
        } else {
            const std::optional<QByteArrayView> utf8 = utf8Of(context, argv[1]);
            if (!utf8)
                return sqlite3_result_error_nomem(context);
            text = compiled->decode(*utf8);
        }
        sqlite3_result_int(context, compiled->pattern.matches(text) ? 1 : 0);

        // SQLite may destroy the data inside this call, so hand it over last.
        if (fresh)
            sqlite3_set_auxdata(context, 0, fresh.release(), deleteCompiledLike);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
}

} // namespace

bool registerLikeFunction(sqlite3 *db)
{
    int flags = SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    // SQLite calls whichever version suits the database's text encoding.
    return sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | flags, nullptr, likeFunction<false>, nullptr,
                                      nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF16 | flags, nullptr, likeFunction<true>, nullptr,
                                      nullptr, nullptr)
        == SQLITE_OK;
}
