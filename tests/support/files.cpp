/*
 * Reads and writes whole files in one call, and damages a SQLite file by editing its bytes.
 */
#include "support/files.h"

#include <QFile>

namespace fixture {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool breakOverflowChain(const QString &path, char filler)
{
    QByteArray bytes = readFile(path);
    if (bytes.size() < 100)
        return false;
    // The header of a SQLite file holds the page size big-endian at bytes 16 and 17: 0x10 0x00
    // gives 4096.
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    // An overflow page: a 4-byte link to the next one, then the text itself.
    for (qsizetype page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        if (bytes.mid(page + 4, 64) == QByteArray(64, filler) && bytes[page] == 0) {
            // With 0x7f as its high byte the big-endian link names page 2130706432 or above, far
            // past the end of a small book.
            bytes[page] = char(0x7f);
            return writeFile(path, bytes);
        }
    }
    return false;
}

} // namespace fixture
