#include "settings/settingsstore.h"

#include "app/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace {

/// Every setting of the reader lives in this one group of the INI file.
const QLatin1String SettingsGroup("Settings");

/// How long a save waits for another program's save of the same file.
constexpr int LockWaitMs = 10000;

bool isBlankLine(const ini::Line &line) { return line.bytes.trimmed().isEmpty(); }

/// The lines of one key in the group (any letter case), and the one a read answers from.
struct KeyLines {
    QList<qsizetype> all;
    /// The exact spelling before any other, and a later line before an earlier
    /// one, as QSettings read them; a line that can be read before one that cannot.
    qsizetype answer = -1;
};

KeyLines linesOf(const QList<ini::Line> &lines, const QString &key)
{
    KeyLines found;
    qsizetype exact = -1;
    qsizetype otherCase = -1;
    qsizetype unreadable = -1;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const ini::Line &line = lines[n];
        if (line.group != SettingsGroup || !line.isEntry() || line.key.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        found.all.append(n);
        if (!line.value)
            unreadable = n;
        else if (line.key == key)
            exact = n;
        else
            otherCase = n;
    }
    found.answer = exact >= 0 ? exact : otherCase >= 0 ? otherCase : unreadable;
    return found;
}

/// Adds an entry at the end of the group, or opens the group at the end of
/// the file; a line added ends as the file's lines end.
void insertEntry(QList<ini::Line> &lines, ini::Line entry)
{
    const QByteArray end = ini::lineEnd(lines);
    const auto ended = [&end](ini::Line line) {
        line.end = end;
        return line;
    };
    // The file ends with a line end: its last line is the empty one after it.
    if (lines.isEmpty() || !lines.last().bytes.isEmpty()) {
        if (!lines.isEmpty())
            lines.last().end = end;
        lines.append(ini::Line{});
    }
    entry.end = end;
    for (qsizetype n = lines.size() - 1; n >= 0; --n) {
        if (lines[n].group == SettingsGroup && !isBlankLine(lines[n])) {
            lines.insert(n + 1, entry);
            return;
        }
    }
    qsizetype at = lines.size() - 1;
    // Groups are set apart by a blank line, as QSettings writes them.
    if (at > 0 && !isBlankLine(lines[at - 1]))
        lines.insert(at++, ended(ini::Line{}));
    lines.insert(at++, ended(ini::header(SettingsGroup)));
    lines.insert(at, entry);
}

void apply(QList<ini::Line> &lines, const QString &key, const QString &text, const QString &defaultText)
{
    const KeyLines found = linesOf(lines, key);
    if (found.answer < 0) {
        insertEntry(lines, ini::entry(SettingsGroup, key, text));
        return;
    }
    const std::optional<QString> &stored = lines[found.answer].value;
    // Nothing could be read for the key, and the text is what was read in its
    // place: the user chose nothing, and the line stays for them to mend.
    if (!stored && text == defaultText)
        return;
    // The text as it was keeps its line byte for byte (a text that is not
    // valid UTF-8 included), and so do the key's other lines. Another text
    // takes the line's place, with its line end, and the key's other lines
    // (other spellings, earlier values) go: the key then says one thing.
    if (stored && *stored == text)
        return;
    const QByteArray end = lines[found.answer].end;
    lines[found.answer] = ini::entry(SettingsGroup, key, text);
    lines[found.answer].end = end;
    for (qsizetype i = found.all.size() - 1; i >= 0; --i) {
        if (found.all[i] != found.answer)
            lines.removeAt(found.all[i]);
    }
}

/// The file's bytes; nothing when it is there but cannot be read.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

/// A save is guarded by "<file>.lock", as QSettings guarded it. A writer
/// killed while it wrote that lock file leaves it empty or cut off; such a file
/// is not seen as stale for half a minute, and the next save would wait all that time.
void clearLockOfADeadWriter(QLockFile &lock)
{
    // A lock of a process that has ended is taken over here (and let go at once).
    if (lock.tryLock(0)) {
        lock.unlock();
        return;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.error() == QLockFile::LockFailedError && !lock.getLockInfo(&pid, &host, &application))
        lock.removeStaleLockFile();
}

} // namespace

// The reader keeps exactly one file, trevok.conf, of its own: no system-wide
// fallback files are consulted.
SettingsStore::SettingsStore()
    : SettingsStore(userFile())
{
}

QString SettingsStore::userFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/trevok/trevok.conf");
}

SettingsStore::SettingsStore(const QString &iniFilePath)
    : m_path(iniFilePath)
{
    reload();
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::reload()
{
    const std::optional<QByteArray> content = readFile(m_path);
    m_lines = ini::parse(content.value_or(QByteArray()));
    for (const Write &write : std::as_const(m_writes))
        apply(m_lines, write.key, write.text, write.defaultText);
    return content.has_value();
}

QString SettingsStore::read(const QString &key, const QString &defaultText) const
{
    const KeyLines found = linesOf(m_lines, key);
    if (found.answer < 0)
        return defaultText;
    const ini::Line &line = m_lines[found.answer];
    if (!line.value)
        qCWarning(lcTrevok).nospace() << "setting " << key << ": the line " << line.bytes
                                      << " cannot be read; the default " << defaultText << " stands";
    return line.value.value_or(defaultText);
}

void SettingsStore::write(const QString &key, const QString &text, const QString &defaultText)
{
    apply(m_lines, key, text, defaultText);
    m_writes.append({key, text, defaultText});
}

bool SettingsStore::sync()
{
    if (m_writes.isEmpty())
        return reload();
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    clearLockOfADeadWriter(lock);
    if (!lock.tryLock(LockWaitMs))
        return false;
    // The writes go over the file as it is now: another program's save of
    // other keys since this store read it is kept.
    const std::optional<QByteArray> before = readFile(m_path);
    if (!before)
        return false;
    reload();
    const QByteArray content = ini::compose(m_lines);
    if (content != *before || !QFileInfo::exists(m_path)) {
        // Written whole to a temporary file and renamed over the old one: a crash
        // or a full disk during a save leaves the old file, never half a new one.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
            return false;
    }
    m_writes.clear();
    return true;
}

QString SettingsStore::fileName() const { return m_path; }
