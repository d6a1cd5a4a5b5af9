#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

/// \brief The settings file read and written a line at a time, in the INI form
/// that Qt's QSettings writes (quotes, backslash escapes, percent-escaped keys).
///
/// Every line is kept as its bytes, so that a file written back changes only
/// the lines of the keys that changed. A line whose value cannot be read (an
/// unbalanced quote, an escape cut off at the end) is an entry without a value:
/// it costs only its own key, never the lines after it.
namespace ini {

/// \brief One line of the file, and what it says.
struct Line {
    /// The line as it is in the file, without its line end.
    QByteArray bytes;
    /// The line end after it, as the file has it: CR LF, LF or CR; empty for
    /// the file's last line.
    QByteArray end;
    /// The group the line is in: the last header above it; empty before the first.
    QString group;
    /// The key of an entry; empty for a header, a comment, a blank or any line without "key=".
    QString key;
    /// The entry's text; nothing when it could not be read.
    std::optional<QString> value;

    bool isEntry() const { return !key.isEmpty(); }
};

/// \brief The lines of a file's bytes, each ended by CR LF, LF or a CR alone.
QList<Line> parse(const QByteArray &content);

/// \brief The file's bytes: every line with its own line end, as parse split them.
QByteArray compose(const QList<Line> &lines);

/// \brief The line end a file's lines have (the first one's), for a line
/// written into it; LF for a file of one line.
QByteArray lineEnd(const QList<Line> &lines);

/// \brief An entry line of \a group holding \a text under \a key, written as QSettings writes it.
Line entry(const QString &group, const QString &key, const QString &text);

/// \brief A header line that opens \a group.
Line header(const QString &group);

/// \brief The text of an entry's value (the bytes after "="); nothing when they cannot be read.
std::optional<QString> readValue(QByteArrayView raw);

} // namespace ini
