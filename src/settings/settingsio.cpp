#include "settings/settingsio.h"

#include "app/logging.h"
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

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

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

template<typename Int>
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

using Display = DisplaySettingsRecord;

template<QString Display::*Field>
bool loadText(Display &display, const QString &text)
{
    display.*Field = text;
    return true;
}

template<QString Display::*Field>
QString savedText(const Display &display)
{
    return display.*Field;
}

/// A 16-bit value, used only within the range the reader can show.
template<qint16 Display::*Field, int Minimum = -32768, int Maximum = 32767>
bool loadInt16(Display &display, const QString &text)
{
    const std::optional<qint16> value = textToInt16(text);
    if (!value || *value < Minimum || *value > Maximum)
        return false;
    display.*Field = *value;
    return true;
}

template<qint16 Display::*Field>
QString savedInt16(const Display &display)
{
    return QString::number(display.*Field);
}

template<qint32 Display::*Field>
bool loadInt32(Display &display, const QString &text)
{
    const std::optional<qint32> value = textToInt32(text);
    if (!value)
        return false;
    display.*Field = *value;
    return true;
}

template<qint32 Display::*Field>
QString savedInt32(const Display &display)
{
    return QString::number(display.*Field);
}

template<qint16 Display::*Field>
bool loadBoolean(Display &display, const QString &text)
{
    const std::optional<bool> value = textToBoolean(text);
    if (!value)
        return false;
    display.*Field = *value ? VbTrue : VbFalse;
    return true;
}

template<qint16 Display::*Field>
QString savedBoolean(const Display &display)
{
    return display.*Field != VbFalse ? QStringLiteral("True") : QStringLiteral("False");
}

/// \brief One display setting as the store holds it.
struct DisplayKey {
    /// The key as the load reads it.
    const char *read;
    /// The key as the save writes it. Both name one entry: the store matches keys without regard to case.
    const char *written;
    /// The text a missing key, or one whose value cannot be used, stands for.
    const char *defaultText;
    /// Puts the stored text into its field; false when it is no value of the field's type and range.
    bool (*load)(Display &, const QString &);
    QString (*save)(const Display &);
};

/// Every display setting, in the order the load reads them.
const DisplayKey DisplayKeys[] = {
    {"FontName", "FontName", "Times New Roman", loadText<&Display::FontName>, savedText<&Display::FontName>},
    {"FontSize", "FontSize", "12", loadInt16<&Display::FontSize, 1, 200>, savedInt16<&Display::FontSize>},
    {"FontBold", "FontBold", "0", loadInt16<&Display::FontBold>, savedInt16<&Display::FontBold>},
    {"FontItalic", "FontItalic", "0", loadInt16<&Display::FontItalic>, savedInt16<&Display::FontItalic>},
    // The default is written with the blank of a number's sign position; it reads as 4.
    {"ParagraphsPerPage", "ParagraphsPerPage", " 4", loadInt16<&Display::SectionsPerPage, 1, 10>,
     savedInt16<&Display::SectionsPerPage>},
    // Read as "Forecolor", written as "ForeColor", as the program always has.
    {"Forecolor", "ForeColor", "16777215", loadInt32<&Display::ForeColor>, savedInt32<&Display::ForeColor>},
    {"BackColor", "BackColor", "16711680", loadInt32<&Display::BackColor>, savedInt32<&Display::BackColor>},
    {"NoteHeight", "NoteHeight", "500", loadInt16<&Display::NoteHeight, 0>, savedInt16<&Display::NoteHeight>},
    {"ViewNote", "ViewNote", "True", loadBoolean<&Display::NoteVisible>, savedBoolean<&Display::NoteVisible>},
    // Off unless chosen: the reader opens at the first page, as it always has.
    {"OpenAtLastSection", "OpenAtLastSection", "False", loadBoolean<&Display::OpenAtLastSection>,
     savedBoolean<&Display::OpenAtLastSection>},
    {"LastSectionID", "LastSectionID", "", loadText<&Display::LastSectionID>, savedText<&Display::LastSectionID>},
    {"EditionMovesApplied", "EditionMovesApplied", "", loadText<&Display::EditionMovesApplied>,
     savedText<&Display::EditionMovesApplied>},
};

// Read as "CommunityName", written as "Communityname", as the program always has.
const QLatin1String CommunityNameRead("CommunityName");
const QLatin1String CommunityNameWritten("Communityname");
const QLatin1String CommunityNameDefault("The Local Spiritual Assembly of the Lumavells of ");

QString bookmarkKey(const char *name, int slot) { return QLatin1String(name) + QString::number(slot); }

} // namespace

std::optional<qint16> textToInt16(const QString &text) { return textToInteger<qint16>(text); }

std::optional<qint32> textToInt32(const QString &text) { return textToInteger<qint32>(text); }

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

QStringList LoadSettings(const SettingsStore &store, DisplaySettingsRecord &display, QString &communityName,
                         BookmarkSlots &bookmarks)
{
    display = DisplaySettingsRecord{};
    QStringList unusable;
    for (const DisplayKey &key : DisplayKeys) {
        const QLatin1String name(key.read);
        const QString text = store.read(name, QLatin1String(key.defaultText));
        if (key.load(display, text))
            continue;
        // A value that cannot be used costs only itself.
        qCWarning(lcTrevok).nospace() << "setting " << name << " = " << text << " cannot be used; the default "
                                      << QLatin1String(key.defaultText) << " stands";
        unusable.append(name);
        key.load(display, QLatin1String(key.defaultText));
    }

    communityName = store.read(CommunityNameRead, CommunityNameDefault);

    bookmarks = BookmarkSlots{};
    for (int n = 0; n < BookmarkSlots::Count; ++n) {
        bookmarks.text[n] = store.read(bookmarkKey("BookMarkText", n), QString());
        bookmarks.section[n] = store.read(bookmarkKey("BookMarkSection", n), QString());
        bookmarks.page[n] = store.read(bookmarkKey("BookMarkPage", n), QString());
        bookmarks.ID[n] = store.read(bookmarkKey("BookMarkID", n), QString());
    }
    return unusable;
}

bool SaveSettings(SettingsStore &store, const DisplaySettingsRecord &display, const QString &communityName,
                  const BookmarkSlots &bookmarks)
{
    for (const DisplayKey &key : DisplayKeys) {
        // A key whose line could not be read was loaded as its default; that
        // default, saved, leaves the line as it was.
        Display loadedAsDefault;
        key.load(loadedAsDefault, QLatin1String(key.defaultText));
        store.write(QLatin1String(key.written), key.save(display), key.save(loadedAsDefault));
    }
    store.write(CommunityNameWritten, communityName, CommunityNameDefault);
    for (int n = 0; n < BookmarkSlots::Count; ++n) {
        store.write(bookmarkKey("BookMarkText", n), bookmarks.text[n]);
        store.write(bookmarkKey("BookMarkSection", n), bookmarks.section[n]);
        store.write(bookmarkKey("BookMarkPage", n), bookmarks.page[n]);
        store.write(bookmarkKey("BookMarkID", n), bookmarks.ID[n]);
    }
    return store.sync();
}

bool SaveCommunityName(SettingsStore &store, const QString &communityName)
{
    store.write(CommunityNameWritten, communityName, CommunityNameDefault);
    return store.sync();
}
