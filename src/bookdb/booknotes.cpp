#include "bookdb/booknotes.h"

namespace booknotes {

bool store(sqlite3 *db, const QMap<qint64, QString> &notes, QString *error)
{
    sqlite::Statement update(db, QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
    for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
        update.bindText(1, note.value());
        update.bindInt(2, note.key());
        if (!update.exec()) {
            if (error)
                *error = sqlite::explainedError(db, update.error());
            return false;
        }
    }
    return true;
}

} // namespace booknotes
