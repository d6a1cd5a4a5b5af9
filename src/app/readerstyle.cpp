#include "app/readerstyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <algorithm>

namespace {

/// A double chevron pointing right (or down) in the text colour, as the
/// overflow buttons of menu and tool bars show it.
QIcon chevronIcon(bool down, const QColor &colour)
{
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, side / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal unit = side / 16.0;
        for (const qreal offset : {4.0, 9.0}) {
            QPainterPath arrow;
            arrow.moveTo(offset * unit, 4 * unit);
            arrow.lineTo((offset + 3) * unit, 8 * unit);
            arrow.lineTo(offset * unit, 12 * unit);
            painter.drawPath(down ? QTransform(0, 1, 1, 0, 0, 0).map(arrow) : arrow);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ReaderStyle::ReaderStyle() = default;

QIcon ReaderStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        const QPalette palette = option ? option->palette : (widget ? widget->palette() : QApplication::palette());
        return chevronIcon(icon == SP_ToolBarVerticalExtensionButton, palette.color(QPalette::ButtonText));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void ReaderStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The stock frame starts below the title line, or a little below the top
    // without one: a faint rounded line one pixel in from the top and left
    // edges, on the last pixel at the right and bottom, over an almost clear fill.
    constexpr int gapAboveFrame = 3;
    int top = gapAboveFrame;
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += std::max(proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                        option->fontMetrics.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(117, 117, 117, 50));
    painter->setBrush(QColor(0, 0, 0, 3));
    const QRectF frame = QRectF(option->rect).adjusted(1.5, top + 1.5, -0.5, -0.5);
    painter->drawRoundedRect(frame, 1, 1);
    painter->restore();
}
