/*
 * Joins the file's absolute path, byte size and modification time in milliseconds with bars into
 * one comparable text.
 */
#include "bookdb/bookfilestamp.h"

#include <QDateTime>
#include <QFileInfo>

QString bookFileStamp(const QString &bookPath)
{
    const QFileInfo info(bookPath);
    if (!info.exists())
        return QString();
    return info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}
