#pragma once

#include <QString>
#include <QtGlobal>

/// \brief The reader's display settings, one record for the whole program.
///
/// Widths follow the stored forms: 16-bit integers, Booleans held as 16-bit
/// integers (true = -1, false = 0) and colours as 32-bit values with red in the
/// lowest byte. Geometry (NoteHeight) is in twips.
struct DisplaySettingsRecord {
    QString FontName;
    qint16 FontSize = 0;
    qint16 FontBold = 0;
    qint16 FontItalic = 0;
    qint16 SectionsPerPage = 0;
    qint32 ForeColor = 0;
    qint32 BackColor = 0;
    qint16 NoteHeight = 0;
    qint16 NoteVisible = 0;
    /// The reader starts on the section that was current when it last ended.
    qint16 OpenAtLastSection = 0;

    friend bool operator==(const DisplaySettingsRecord &, const DisplaySettingsRecord &) = default;
};

/// Booleans stored in 16-bit integers.
constexpr qint16 VbTrue = -1;
constexpr qint16 VbFalse = 0;

#include <QColor>
#include <QFont>
#include <QPalette>

/// A stored colour (red in the lowest byte, then green, then blue) as a QColor.
QColor colorFromStored(qint32 value);
/// A QColor in the stored form.
qint32 storedFromColor(const QColor &color);

/// The reading face the settings choose, made from base (its other properties kept).
QFont displayFont(const DisplaySettingsRecord &settings, QFont base);
/// The reading colours the settings choose (text and background), made from base.
QPalette displayPalette(const DisplaySettingsRecord &settings, QPalette base);

/// \brief A point size as the settings hold it: a 16-bit integer, a fraction
/// rounded half to even (10.5 to 10, 11.5 to 12).
qint16 roundPointSize(double size);
