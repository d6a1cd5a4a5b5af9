/*
 * Keeps one stamp of a book file in a small INI file and compares it with the file's present
 * stamp. rememberClean overwrites the previous stamp, so just one book is remembered at a time.
 */
#include "bookdb/cleancheckrecord.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace cleancheckrecord {

namespace {

const QString StampKey = QStringLiteral("Book/CleanStamp");

QString recordPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/trevok/bookcheck.conf");
}

/// The book file's identity for the check: its path, size and modification time.
QString fileStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

bool isRecordedClean(const QString &bookPath)
{
    const QString stamp = fileStamp(bookPath);
    // A missing file has an empty stamp, which would equal the empty value read when nothing is
    // recorded; the first test rules that match out.
    return !stamp.isEmpty() && QSettings(recordPath(), QSettings::IniFormat).value(StampKey).toString() == stamp;
}

void rememberClean(const QString &bookPath)
{
    QSettings record(recordPath(), QSettings::IniFormat);
    record.setValue(StampKey, fileStamp(bookPath));
    record.sync();
}

} // namespace cleancheckrecord
