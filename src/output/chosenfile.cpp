/*
 * Checks the path, asks before overwriting and then saves, with one reason string deciding how far
 * it gets.
 */
#include "output/chosenfile.h"

#include "app/apptitle.h"
#include "app/fileexists.h"
#include "app/platform.h"
#include "output/ansifile.h"

bool writeChosenFile(const QString &path, const QByteArray &bytes)
{
    QString reason = ansifile::targetProblem(path);
    if (reason.isEmpty() && FileExists(path)
        && platform().MsgBox(QStringLiteral("File Exists. Overwrite it?"), MsgStyle::Question | MsgStyle::YesNo,
                             AppTitle)
            == MsgAnswer::No)
        return false;
    // A reason found earlier skips both the question and the save, and goes straight to the
    // message below.
    if (reason.isEmpty() && ansifile::save(path, bytes, &reason))
        return true;
    platform().MsgBox(ansifile::saveFailedMessage(path, reason), MsgStyle::Exclamation, AppTitle);
    return false;
}
