#include "settings/displaysettings.h"

#include <algorithm>

void clampToRanges(DisplaySettingsRecord &settings)
{
    settings.SectionsPerPage = std::clamp<qint16>(settings.SectionsPerPage, 1, 10);
    settings.FontSize = std::clamp<qint16>(settings.FontSize, 1, 200);
    settings.NoteHeight = std::max<qint16>(settings.NoteHeight, 0);
}
