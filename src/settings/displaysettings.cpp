/*
 * Converts between the stored settings record and Qt's fonts, colours and palettes, changing only
 * the properties the record holds.
 */
#include "settings/displaysettings.h"

#include <algorithm>
#include <cmath>

QColor colorFromStored(qint32 value)
{
    // The top byte is ignored: 33023 (0x80FF) gives red 255, green 128, blue 0.
    const auto v = quint32(value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

QFont displayFont(const DisplaySettingsRecord &settings, QFont base)
{
    base.setFamily(settings.FontName);
    // A size the settings do not hold leaves the base's.
    if (settings.FontSize > 0)
        base.setPointSize(settings.FontSize);
    base.setBold(settings.FontBold != 0);
    base.setItalic(settings.FontItalic != 0);
    return base;
}

QPalette displayPalette(const DisplaySettingsRecord &settings, QPalette base)
{
    base.setColor(QPalette::Text, colorFromStored(settings.ForeColor));
    base.setColor(QPalette::Base, colorFromStored(settings.BackColor));
    return base;
}

qint32 storedFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

qint16 roundPointSize(double size)
{
    // NaN would pass through the clamp; 0 makes displayFont keep the base size.
    if (std::isnan(size))
        return 0;
    // Clamping comes first because converting an out-of-range double to qint16 is undefined.
    const double rounded = std::nearbyint(std::clamp(size, -32768.0, 32767.0));
    return qint16(rounded);
}
