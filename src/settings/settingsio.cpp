#include "settings/settingsio.h"

#include "settings/settingsstore.h"

#include <algorithm>
#include <limits>

namespace {

/// A decimal number split into its parts, digits as written.
struct DecimalText {
    bool negative = false;
    QStringView integerDigits;
    QStringView fractionDigits;
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allZeros(QStringView digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

qsizetype skipDigits(QStringView text, qsizetype from)
{
    while (from < text.size() && isAsciiDigit(text[from]))
        ++from;
    return from;
}

/// Accepts [blanks][sign]digits[.digits][blanks] and [sign].digits; at least one
/// digit somewhere. Only ASCII digits: other scripts' digits are no number here.
std::optional<DecimalText> parseDecimal(QStringView text)
{
    text = text.trimmed();
    DecimalText number;
    qsizetype pos = 0;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        number.negative = text[pos] == u'-';
        ++pos;
    }
    const qsizetype integerEnd = skipDigits(text, pos);
    number.integerDigits = text.sliced(pos, integerEnd - pos);
    pos = integerEnd;
    if (pos < text.size() && text[pos] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, pos + 1);
        number.fractionDigits = text.sliced(pos + 1, fractionEnd - pos - 1);
        pos = fractionEnd;
    }
    if (pos != text.size() || (number.integerDigits.isEmpty() && number.fractionDigits.isEmpty()))
        return std::nullopt;
    return number;
}

/// The number rounded half to even, worked on the digits themselves so that no
/// binary fraction shifts a tie. Nothing when the magnitude is beyond any field.
std::optional<qint64> roundHalfToEven(const DecimalText &number)
{
    constexpr qint64 beyondEveryField = qint64(1) << 40;
    qint64 magnitude = 0;
    for (QChar digit : number.integerDigits) {
        magnitude = magnitude * 10 + (digit.unicode() - u'0');
        if (magnitude > beyondEveryField)
            return std::nullopt;
    }
    if (!number.fractionDigits.isEmpty()) {
        const int firstDigit = number.fractionDigits.front().unicode() - u'0';
        const bool aboveHalf = !allZeros(number.fractionDigits.sliced(1));
        if (firstDigit > 5 || (firstDigit == 5 && (aboveHalf || magnitude % 2 != 0)))
            ++magnitude;
    }
    return number.negative ? -magnitude : magnitude;
}

template <typename Int>
std::optional<Int> textToInteger(const QString &text)
{
    const auto number = parseDecimal(text);
    if (!number)
        return std::nullopt;
    const auto value = roundHalfToEven(*number);
    if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(*value);
}

std::optional<qint16> textToStoredBoolean(const QString &text)
{
    const auto value = textToBoolean(text);
    if (!value)
        return std::nullopt;
    return *value ? VbTrue : VbFalse;
}

/// Reads keys in turn into their fields, remembering the first that failed.
class KeyReader {
public:
    explicit KeyReader(const SettingsStore &store) : m_store(store) {}

    template <typename Field>
    bool into(Field &field, const char *key, const char *defaultText,
              std::optional<Field> (*convert)(const QString &))
    {
        const auto value = convert(m_store.read(QLatin1String(key), QLatin1String(defaultText)));
        if (!value) {
            m_failedKey = QLatin1String(key);
            return false;
        }
        field = *value;
        return true;
    }

    std::optional<QString> failedKey() const { return m_failedKey; }

private:
    const SettingsStore &m_store;
    std::optional<QString> m_failedKey;
};

QString bookmarkKey(const char *name, int slot)
{
    return QLatin1String(name) + QString::number(slot);
}

QString booleanText(qint16 value)
{
    return value != VbFalse ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

std::optional<qint16> textToInt16(const QString &text)
{
    return textToInteger<qint16>(text);
}

std::optional<qint32> textToInt32(const QString &text)
{
    return textToInteger<qint32>(text);
}

std::optional<bool> textToBoolean(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const auto number = parseDecimal(trimmed);
    if (!number)
        return std::nullopt;
    return !(allZeros(number->integerDigits) && allZeros(number->fractionDigits));
}

std::optional<QString> LoadSettings(const SettingsStore &store, DisplaySettingsRecord &display,
                                    QString &communityName, BookmarkSlots &bookmarks)
{
    display = DisplaySettingsRecord{};
    communityName.clear();
    bookmarks = BookmarkSlots{};

    display.FontName = store.read(QStringLiteral("FontName"), QStringLiteral("Times New Roman"));

    KeyReader reader(store);
    const bool displayRead = reader.into(display.FontSize, "FontSize", "12", textToInt16)
        && reader.into(display.FontBold, "FontBold", "0", textToInt16)
        && reader.into(display.FontItalic, "FontItalic", "0", textToInt16)
        && reader.into(display.SectionsPerPage, "ParagraphsPerPage", " 4", textToInt16)
        && reader.into(display.ForeColor, "Forecolor", "16777215", textToInt32)
        && reader.into(display.BackColor, "BackColor", "16711680", textToInt32)
        && reader.into(display.NoteHeight, "NoteHeight", "500", textToInt16)
        && reader.into(display.NoteVisible, "ViewNote", "True", textToStoredBoolean);
    if (!displayRead)
        return reader.failedKey();

    communityName = store.read(QStringLiteral("CommunityName"),
                               QStringLiteral("The Local Spiritual Assembly of the Lumavells of "));

    for (int n = 0; n < BookmarkSlots::Count; ++n) {
        bookmarks.text[n] = store.read(bookmarkKey("BookMarkText", n), QString());
        bookmarks.section[n] = store.read(bookmarkKey("BookMarkSection", n), QString());
        bookmarks.page[n] = store.read(bookmarkKey("BookMarkPage", n), QString());
        bookmarks.ID[n] = store.read(bookmarkKey("BookMarkID", n), QString());
    }
    return std::nullopt;
}

bool SaveSettings(SettingsStore &store, const DisplaySettingsRecord &display,
                  const QString &communityName, const BookmarkSlots &bookmarks)
{
    store.write(QStringLiteral("ForeColor"), QString::number(display.ForeColor));
    store.write(QStringLiteral("BackColor"), QString::number(display.BackColor));
    store.write(QStringLiteral("FontName"), display.FontName);
    store.write(QStringLiteral("FontSize"), QString::number(display.FontSize));
    store.write(QStringLiteral("FontBold"), QString::number(display.FontBold));
    store.write(QStringLiteral("FontItalic"), QString::number(display.FontItalic));
    store.write(QStringLiteral("ParagraphsPerPage"), QString::number(display.SectionsPerPage));
    store.write(QStringLiteral("NoteHeight"), QString::number(display.NoteHeight));
    store.write(QStringLiteral("ViewNote"), booleanText(display.NoteVisible));
    store.write(QStringLiteral("Communityname"), communityName);

    for (int n = 0; n < BookmarkSlots::Count; ++n) {
        store.write(bookmarkKey("BookMarkText", n), bookmarks.text[n]);
        store.write(bookmarkKey("BookMarkSection", n), bookmarks.section[n]);
        store.write(bookmarkKey("BookMarkPage", n), bookmarks.page[n]);
        store.write(bookmarkKey("BookMarkID", n), bookmarks.ID[n]);
    }
    return store.sync();
}
