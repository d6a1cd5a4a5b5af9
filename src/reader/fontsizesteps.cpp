/*
 * Finds the nearest menu size strictly beyond the current one: 12 steps up to index 1 (14), down
 * to index 0 (10).
 */
#include "reader/fontsizesteps.h"

std::optional<int> fontSizeStep(int currentPoints, bool larger)
{
    if (larger) {
        for (int i = 0; i < int(FontSizeItems.size()); ++i)
            if (FontSizeItems[i] > currentPoints)
                return i;
    } else {
        for (int i = int(FontSizeItems.size()) - 1; i >= 0; --i)
            if (FontSizeItems[i] < currentPoints)
                return i;
    }
    return std::nullopt;
}
