#include "output/pagetext.h"

#include "app/apptitle.h"

namespace pagetext {

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

QString printText(const QString &pageText, const QString &page)
{
    return pageText + CrLf + CrLf + AppTitle + QStringLiteral(" p.") + page;
}

QString exportText(const QString &caption, const QString &pageText, const QString &noteText)
{
    QString text = caption + CrLf + CrLf + pageText + CrLf;
    // The note pane holds a single space for a cleared note: one character is no note.
    if (noteText.size() > 1)
        text += QStringLiteral("Your Note:") + CrLf + noteText;
    return text + CrLf;
}

} // namespace pagetext
