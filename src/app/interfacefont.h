#pragma once

#include <QFont>

/// The size the windows' captions were laid out for, in points (11 pixels at 96 DPI).
inline constexpr qreal InterfacePoints = 8.25;
/// A size smaller by a pixel at 96 DPI, for the windows whose controls stand
/// closest: the main window's bottom frames, the options dialog and the feast
/// wizard, where some captions would not fit in the larger one.
inline constexpr qreal CompactInterfacePoints = 7.5;

/// \brief The face every window's captions are drawn in: Liberation Sans, which
/// comes with the package's font dependency and has the widths of Arial.
///
/// The windows are laid out in twips, so a caption fits its control only in a
/// face whose widths the program knows; the desktop's own face could be wider,
/// and with no other face installed fontconfig serves a fixed-pitch one for
/// "sans-serif". The page and note panes keep the reader's chosen font.
QFont interfaceFont(qreal points = InterfacePoints);

/// Makes the interface font the application's font, for every window and
/// dialog made from now on.
void useInterfaceFont();
