#include "settings/settingsio.h"

#include "app/logging.h"
#include "settings/settingsstore.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <utility>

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
using Settings = ReaderSettings;

/// \brief One key of the settings file, and the setting it holds.
struct StoredKey {
    /// The key as the load reads it.
    QString read;
    /// The key as a save writes it. Both name one entry: the store matches keys without regard to case.
    QString written;
    /// The text a missing key, or one whose value cannot be used, stands for.
    QString defaultText;
    /// Puts the stored text into its setting; false when it is no value of the setting's type and range.
    std::function<bool(Settings &, const QString &)> load;
    /// The setting in its stored form.
    std::function<QString(const Settings &)> save;
    /// The name a write of this key alone asks for it by; none for a key written only with all the others.
    std::optional<SettingKey> single;
};

/// \brief A setting as a key reaches it, in the settings to be loaded or in
/// those to be saved: a field of one of the parts of the reader's settings.
template<typename Part, typename Value>
auto fieldOf(Part Settings::*part, Value Part::*field)
{
    return [ part, field ](auto &settings) -> auto & { return (settings.*part).*field; };
}

template<typename Value>
auto readerField(Value Settings::*field)
{
    return [field](auto &settings) -> auto & { return settings.*field; };
}

template<typename Value>
auto displayField(Value Display::*field)
{
    return fieldOf(&Settings::DisplaySettings, field);
}

/// Entry n of one of the bookmarks' four arrays.
auto bookmarkField(std::array<QString, BookmarkSlots::Count> BookmarkSlots::*array, int n)
{
    return [ array, n ](auto &settings) -> auto & { return (settings.BookmarkSlots.*array)[size_t(n)]; };
}

/// A text, stored unchanged.
template<typename Field>
StoredKey textKey(const QString &read, const QString &written, const QString &defaultText, Field field,
                  std::optional<SettingKey> single = std::nullopt)
{
    return {read,
            written,
            defaultText,
            [field](Settings &settings, const QString &text) {
                field(settings) = text;
                return true;
            },
            [field](const Settings &settings) { return field(settings); },
            single};
}

/// A 16-bit value in decimal, used only within the range the reader can show.
template<typename Field>
StoredKey int16Key(const char *name, const char *defaultText, Field field, int minimum = -32768, int maximum = 32767)
{
    return {QLatin1String(name),
            QLatin1String(name),
            QLatin1String(defaultText),
            [field, minimum, maximum](Settings &settings, const QString &text) {
                const std::optional<qint16> value = textToInt16(text);
                if (!value || *value < minimum || *value > maximum)
                    return false;
                field(settings) = *value;
                return true;
            },
            [field](const Settings &settings) { return QString::number(field(settings)); },
            std::nullopt};
}

/// A 32-bit value (a colour) in decimal.
template<typename Field>
StoredKey int32Key(const char *read, const char *written, const char *defaultText, Field field)
{
    return {QLatin1String(read),
            QLatin1String(written),
            QLatin1String(defaultText),
            [field](Settings &settings, const QString &text) {
                const std::optional<qint32> value = textToInt32(text);
                if (!value)
                    return false;
                field(settings) = *value;
                return true;
            },
            [field](const Settings &settings) { return QString::number(field(settings)); },
            std::nullopt};
}

/// A Boolean held in a 16-bit integer, stored as "True" or "False".
template<typename Field>
StoredKey booleanKey(const char *name, const char *defaultText, Field field)
{
    return {QLatin1String(name),
            QLatin1String(name),
            QLatin1String(defaultText),
            [field](Settings &settings, const QString &text) {
                const std::optional<bool> value = textToBoolean(text);
                if (!value)
                    return false;
                field(settings) = *value ? VbTrue : VbFalse;
                return true;
            },
            [field](const Settings &settings) {
                return field(settings) != VbFalse ? QStringLiteral("True") : QStringLiteral("False");
            },
            std::nullopt};
}

/// A window's own record in Base64; any other text (a hand edit, a damaged line) is no value.
template<typename Field>
StoredKey base64Key(const char *name, Field field)
{
    return {QLatin1String(name),
            QLatin1String(name),
            QString(),
            [field](Settings &settings, const QString &text) {
                const auto decoded =
                    QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    return false;
                field(settings) = text;
                return true;
            },
            [field](const Settings &settings) { return field(settings); },
            std::nullopt};
}

/// \brief Every key the reader stores, in the order the load reads them and a
/// save writes them (a key new to the file is added after those before it).
QList<StoredKey> makeStoredKeys()
{
    QList<StoredKey> keys{
        textKey(QStringLiteral("FontName"), QStringLiteral("FontName"), QStringLiteral("Times New Roman"),
                displayField(&Display::FontName)),
        int16Key("FontSize", "12", displayField(&Display::FontSize), 1, 200),
        int16Key("FontBold", "0", displayField(&Display::FontBold)),
        int16Key("FontItalic", "0", displayField(&Display::FontItalic)),
        // The default is written with the blank of a number's sign position; it reads as 4.
        int16Key("ParagraphsPerPage", " 4", displayField(&Display::SectionsPerPage), 1, 10),
        // Read as "Forecolor", written as "ForeColor", as the program always has.
        int32Key("Forecolor", "ForeColor", "16777215", displayField(&Display::ForeColor)),
        int32Key("BackColor", "BackColor", "16711680", displayField(&Display::BackColor)),
        int16Key("NoteHeight", "500", displayField(&Display::NoteHeight), 0),
        booleanKey("ViewNote", "True", displayField(&Display::NoteVisible)),
        // Off unless chosen: the reader opens at the first page, as it always has.
        booleanKey("OpenAtLastSection", "False", displayField(&Display::OpenAtLastSection)),
        textKey(QStringLiteral("LastSectionID"), QStringLiteral("LastSectionID"), QString(),
                fieldOf(&Settings::Book, &BookState::LastSectionID)),
        textKey(QStringLiteral("EditionMovesApplied"), QStringLiteral("EditionMovesApplied"), QString(),
                fieldOf(&Settings::Book, &BookState::EditionMovesApplied)),
        // Read as "CommunityName", written as "Communityname", as the program always has.
        textKey(QStringLiteral("CommunityName"), QStringLiteral("Communityname"),
                QStringLiteral("The Local Spiritual Assembly of the Lumavells of "),
                readerField(&Settings::CommunityName), SettingKey::CommunityName),
    };
    // Entry n's four keys are its arrays' names followed by n in decimal: "BookMarkText0".
    const std::pair<const char *, std::array<QString, BookmarkSlots::Count> BookmarkSlots::*> bookmarkArrays[] = {
        {"BookMarkText", &BookmarkSlots::text},
        {"BookMarkSection", &BookmarkSlots::section},
        {"BookMarkPage", &BookmarkSlots::page},
        {"BookMarkID", &BookmarkSlots::ID},
    };
    for (int n = 0; n < BookmarkSlots::Count; ++n) {
        for (const auto &[name, array] : bookmarkArrays) {
            const QString key = QLatin1String(name) + QString::number(n);
            keys.append(textKey(key, key, QString(), bookmarkField(array, n)));
        }
    }
    keys.append(textKey(QStringLiteral("BookCleanStamp"), QStringLiteral("BookCleanStamp"), QString(),
                        fieldOf(&Settings::Book, &BookState::CleanStamp), SettingKey::BookCleanStamp));
    keys.append(base64Key("PanelLayout", readerField(&Settings::PanelLayout)));
    return keys;
}

const QList<StoredKey> &storedKeys()
{
    static const QList<StoredKey> keys = makeStoredKeys();
    return keys;
}

void loadKey(const SettingsStore &store, Settings &settings, const StoredKey &key, QStringList &unusable)
{
    const QString text = store.read(key.read, key.defaultText);
    if (key.load(settings, text))
        return;
    // A value that cannot be used costs only itself.
    qCWarning(lcTrevok).nospace() << "setting " << key.read << " = " << text << " cannot be used; the default "
                                  << key.defaultText << " stands";
    unusable.append(key.read);
    key.load(settings, key.defaultText);
}

void writeKey(SettingsStore &store, const Settings &settings, const StoredKey &key)
{
    // A key whose line could not be read was loaded as its default; that
    // default, saved, leaves the line as it was.
    Settings loadedAsDefault;
    key.load(loadedAsDefault, key.defaultText);
    store.write(key.written, key.save(settings), key.save(loadedAsDefault));
}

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

QStringList LoadSettings(const SettingsStore &store, ReaderSettings &settings)
{
    settings = ReaderSettings{};
    QStringList unusable;
    for (const StoredKey &key : storedKeys())
        loadKey(store, settings, key, unusable);
    return unusable;
}

SettingsSaver::SettingsSaver()
    : SettingsSaver(SettingsStore::userFile())
{
}

SettingsSaver::SettingsSaver(const QString &iniFilePath)
    : m_path(iniFilePath)
{
}

bool SettingsSaver::SaveSettings(const ReaderSettings &settings) const
{
    SettingsStore store(m_path);
    for (const StoredKey &key : storedKeys())
        writeKey(store, settings, key);
    return store.sync();
}

bool SettingsSaver::SaveSetting(const ReaderSettings &settings, SettingKey which) const
{
    SettingsStore store(m_path);
    for (const StoredKey &key : storedKeys())
        if (key.single == which)
            writeKey(store, settings, key);
    return store.sync();
}
