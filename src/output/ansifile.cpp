#include "output/ansifile.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringEncoder>

#include <fcntl.h>
#include <unistd.h>

namespace ansifile {

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;

    // The converter puts a control character where a character has no byte of
    // its own, which word processors show as a box. Such characters are
    // written as '?' instead: each distinct character is tried alone (the
    // converter's error stays set once raised), a surrogate pair as one.
    QHash<QStringView, char> known;
    bytes.clear();
    bytes.reserve(text.size());
    const QStringView all(text);
    qsizetype i = 0;
    while (i < all.size()) {
        const qsizetype length =
            all.at(i).isHighSurrogate() && i + 1 < all.size() && all.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView character = all.mid(i, length);
        i += length;
        if (length == 1 && character.at(0).unicode() < 0x80) {
            bytes.append(char(character.at(0).unicode()));
            continue;
        }
        auto found = known.constFind(character);
        if (found == known.constEnd()) {
            QStringEncoder alone("windows-1252");
            const QByteArray one = alone.encode(character);
            found = known.insert(character, !alone.hasError() && one.size() == 1 ? one.at(0) : '?');
        }
        bytes.append(found.value());
    }
    return bytes;
}

QString targetProblem(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists() || target.isFile())
        return QString();
    if (target.isDir())
        return QStringLiteral("The name belongs to a folder, not to a file.");
    // Replacing a device, a pipe or a socket with a text file would break what it serves.
    return QStringLiteral("The name belongs to a device, a pipe or a socket, not to a regular file.");
}

bool save(const QString &path, const QByteArray &bytes, QString *reason)
{
    if (const QString problem = targetProblem(path); !problem.isEmpty()) {
        if (reason)
            *reason = problem;
        return false;
    }
    QSaveFile file(path);
    // A file the user may write in a folder they may not (where no file can be
    // made to replace it) is written in place: the one way it can be saved.
    // Everywhere else it is replaced whole, or not at all.
    const QFileInfo target(path);
    file.setDirectWriteFallback(
        target.isFile()
        && ::faccessat(AT_FDCWD, QFile::encodeName(target.absolutePath()).constData(), W_OK, AT_EACCESS) != 0);
    const auto failed = [&file, reason] {
        if (reason)
            *reason = file.error() == QFileDevice::NoError || file.errorString().isEmpty()
                ? QStringLiteral("The file could not be written whole.")
                : file.errorString();
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a short write is seen at once: the rest is written
    // again, and the second try gives the system's reason (a full disk...).
    // A short write noticed only when the file is closed would not keep the
    // old file from being replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            return failed();
        written += step;
    }
    if (!file.flush() || !file.commit())
        return failed();
    return true;
}

QString saveFailedMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("The file could not be saved:\r\n\r\n") + path + QStringLiteral("\r\n\r\n") + reason
        + QStringLiteral("\r\n\r\nNothing was written.");
}

} // namespace ansifile
