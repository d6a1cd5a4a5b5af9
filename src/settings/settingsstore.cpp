#include "settings/settingsstore.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace {

/// Every setting of the reader lives in this one group of the INI file.
const QLatin1String SettingsGroup("Settings");

QString inGroup(const QString &key) { return QString(SettingsGroup) + u'/' + key; }

/// The stored value as text. An unquoted INI value holding commas comes back
/// from QSettings as the list of its items, blanks around them dropped. Our own
/// writes quote such texts, so only a hand-edited file gets here, and joining
/// with comma and blank is the closest reading of what was meant.
QString valueAsText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

/// QSettings guards every save with "<file>.lock". A writer killed while it
/// wrote that lock file leaves it empty or cut off; such a file is not seen as
/// stale for half a minute, and the next save would wait all that time.
void clearLockOfADeadWriter(const QString &file)
{
    QLockFile lock(file + QStringLiteral(".lock"));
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

// QSettings would name the per-user INI file trevok.ini and consult system-wide
// fallback files; the reader keeps exactly one file, trevok.conf, of its own.
SettingsStore::SettingsStore()
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/trevok/trevok.conf"))
{
}

SettingsStore::SettingsStore(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
    // Written whole to a temporary file and renamed over the old one: a crash
    // or a full disk during a save leaves the old file, never half a new one.
    m_settings->setAtomicSyncRequired(true);
}

SettingsStore::~SettingsStore() = default;

QStringList SettingsStore::storedSpellings(const QString &key) const
{
    m_settings->beginGroup(SettingsGroup);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();

    QStringList spellings;
    for (const QString &stored : keys) {
        if (stored.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (stored == key)
            spellings.prepend(stored);
        else
            spellings.append(stored);
    }
    return spellings;
}

QString SettingsStore::read(const QString &key, const QString &defaultText) const
{
    const QStringList spellings = storedSpellings(key);
    if (spellings.isEmpty())
        return defaultText;
    return valueAsText(m_settings->value(inGroup(spellings.first())));
}

void SettingsStore::write(const QString &key, const QString &text)
{
    for (const QString &stored : storedSpellings(key)) {
        if (stored != key)
            m_settings->remove(inGroup(stored));
    }
    m_settings->setValue(inGroup(key), text);
}

bool SettingsStore::sync()
{
    clearLockOfADeadWriter(m_settings->fileName());
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::AccessError:
        return false;
    case QSettings::FormatError:
        break;
    }
    // A file that did not parse cleanly when loaded keeps reporting
    // FormatError, which hides any later write failure (QSettings still
    // rewrites such a file). Ask the file itself instead.
    const QFileInfo file(m_settings->fileName());
    return file.exists() && file.isWritable();
}

QString SettingsStore::fileName() const { return m_settings->fileName(); }
