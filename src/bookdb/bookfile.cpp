/*
 * Judges a database file by its first 100 bytes, its size and the log beside it, without writing
 * to it. Each check opens the file anew and shares no state with the others. openingProblem
 * refuses a file whose header is wrong, while sizeProblem and keepsWriteAheadLog take a wrong
 * header as giving no answer. The header's numbers are big-endian, as SQLite's file format sets
 * them.
 */
#include "bookdb/bookfile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace bookfile {

namespace {

/// The first 100 bytes of a database file: its header.
QByteArray headerOf(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The book file cannot be read: ") + file.errorString();
        return QByteArray();
    }
    return file.read(100);
}

bool isDatabaseHeader(const QByteArray &header)
{
    // The length 16 takes in the literal's closing zero byte, which belongs to the signature.
    static const QByteArray magic("SQLite format 3", 16);
    return header.size() == 100 && header.startsWith(magic);
}

} // namespace

QString openingProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The book file does not exist.");
    if (info.isDir())
        return QStringLiteral("The book's name belongs to a folder, not to a file.");
    if (info.size() == 0)
        return QStringLiteral("The book file is empty (0 bytes).");
    QString error;
    const QByteArray header = headerOf(path, &error);
    if (!error.isEmpty())
        return error;
    if (!isDatabaseHeader(header))
        return QStringLiteral("The file is not a book: it is no database, or its beginning is damaged.");
    return QString();
}

QString sizeProblem(const QString &path)
{
    QString error;
    const QByteArray header = headerOf(path, &error);
    // A file that opens but has no database header gives an empty text here; only a failed open
    // gives a message.
    if (!isDatabaseHeader(header))
        return error;
    // The format stores a page size of 65536, too large for 16 bits, as 1. With 4096-byte pages
    // and a count of 10, the file must hold 40960 bytes.
    quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = qFromBigEndian<quint32>(header.constData() + 28);
    const quint32 changeCounter = qFromBigEndian<quint32>(header.constData() + 24);
    const quint32 validFor = qFromBigEndian<quint32>(header.constData() + 92);
    const qint64 size = QFileInfo(path).size();
    // The size in the header counts only when the header says it is current.
    if (pages > 0 && changeCounter == validFor && qint64(pageSize) * pages > size)
        return QStringLiteral("The book file is shorter than it should be (%1 of %2 bytes): it was cut off, "
                              "perhaps by a copy that did not finish.")
            .arg(size)
            .arg(qint64(pageSize) * pages);
    return QString();
}

bool keepsWriteAheadLog(const QString &path)
{
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        return true;
    QString error;
    // An unreadable file gives an empty header, which fails the header test before bytes 18 and 19
    // are touched.
    const QByteArray header = headerOf(path, &error);
    // The versions the file is written and read with: 2 is the write-ahead log.
    return isDatabaseHeader(header) && (header[18] == 2 || header[19] == 2);
}

} // namespace bookfile
