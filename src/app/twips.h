#pragma once

#include <QRect>

class QWidget;

/// \brief Geometry in twips (1/1440 inch), the unit of every position and size
/// in the program's layout rules.
///
/// A widget's twips geometry is kept with the widget, so what the layout reads
/// back is exactly what it wrote; pixels are derived from it at the logical DPI
/// of the screen (15 twips a pixel at 96 DPI).
namespace twips {

constexpr int PerInch = 1440;

/// Logical dots per inch of the primary screen (96 when there is none).
qreal dpi();
int toPixels(double twips);
int fromPixels(int pixels);

/// The widget's geometry in twips, relative to its parent.
QRect geometry(const QWidget *widget);
int left(const QWidget *widget);
int top(const QWidget *widget);
int width(const QWidget *widget);
int height(const QWidget *widget);

/// Each setter returns false, and changes nothing, for a value the toolkit
/// would reject (a negative width or height).
bool setLeft(QWidget *widget, int value);
bool setTop(QWidget *widget, int value);
bool setWidth(QWidget *widget, int value);
bool setHeight(QWidget *widget, int value);
void setGeometry(QWidget *widget, int left, int top, int width, int height);

} // namespace twips
