#include "settings/displaysettings.h"

#include <algorithm>
#include <cmath>

QColor colorFromStored(qint32 value)
{
    const auto v = quint32(value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

qint32 storedFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

qint16 roundPointSize(double size)
{
    if (std::isnan(size))
        return 0;
    const double rounded = std::nearbyint(std::clamp(size, -32768.0, 32767.0));
    return qint16(rounded);
}
