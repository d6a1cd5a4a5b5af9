/*
 * Converts between twips and pixels and places widgets by twips. Pixel rounding loses twips, so
 * writes go through apply, which keeps the exact rectangle on the widget as a property. Each
 * single-value setter reads the whole rectangle, changes one part and writes it back.
 */
#include "app/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace twips {

namespace {

const char *const Property = "twipsGeometry";

void apply(QWidget *widget, const QRect &rect)
{
    // Stored before the move, so a resize or move handler run by setGeometry already reads the new
    // twips.
    widget->setProperty(Property, rect);
    widget->setGeometry(toPixels(rect.x()), toPixels(rect.y()), toPixels(rect.width()), toPixels(rect.height()));
}

} // namespace

qreal dpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal value = screen ? screen->logicalDotsPerInchX() : 96.0;
    // A positive result keeps fromPixels from dividing by zero.
    return value > 0 ? value : 96.0;
}

int toPixels(double twips) { return int(std::lround(twips * dpi() / PerInch)); }

int fromPixels(int pixels) { return int(std::lround(pixels * PerInch / dpi())); }

QRect geometry(const QWidget *widget)
{
    const QVariant stored = widget->property(Property);
    const QRect pixels = widget->geometry();
    if (stored.isValid()) {
        // Kept only while the widget still stands where the twips put it.
        const QRect rect = stored.toRect();
        // At 96 DPI a left of 100 twips lands on pixel 7, which alone would read back as 105; the
        // matching pixels let 100 be returned.
        if (toPixels(rect.x()) == pixels.x() && toPixels(rect.y()) == pixels.y()
            && toPixels(rect.width()) == pixels.width() && toPixels(rect.height()) == pixels.height())
            return rect;
    }
    return QRect(fromPixels(pixels.x()), fromPixels(pixels.y()), fromPixels(pixels.width()),
                 fromPixels(pixels.height()));
}

int left(const QWidget *widget) { return geometry(widget).x(); }
int top(const QWidget *widget) { return geometry(widget).y(); }
int width(const QWidget *widget) { return geometry(widget).width(); }
int height(const QWidget *widget) { return geometry(widget).height(); }

bool setLeft(QWidget *widget, int value)
{
    QRect rect = geometry(widget);
    // moveLeft keeps the width, where QRect::setLeft would move only that edge and change it.
    rect.moveLeft(value);
    apply(widget, rect);
    return true;
}

bool setTop(QWidget *widget, int value)
{
    QRect rect = geometry(widget);
    rect.moveTop(value);
    apply(widget, rect);
    return true;
}

bool setWidth(QWidget *widget, int value)
{
    if (value < 0)
        return false;
    QRect rect = geometry(widget);
    rect.setWidth(value);
    apply(widget, rect);
    return true;
}

bool setHeight(QWidget *widget, int value)
{
    if (value < 0)
        return false;
    QRect rect = geometry(widget);
    rect.setHeight(value);
    apply(widget, rect);
    return true;
}

void setGeometry(QWidget *widget, int left, int top, int width, int height)
{
    // Negative sizes become zero here, while setWidth and setHeight refuse them.
    apply(widget, QRect(left, top, std::max(width, 0), std::max(height, 0)));
}

} // namespace twips
