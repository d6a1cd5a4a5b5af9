/*
 * Marks highlight ends with small filled triangles, painted on a see-through widget that covers
 * the text box's viewport. setEnds keeps text offsets, and corners turns them into rectangles from
 * the box's present layout at each paint, so no stored position goes stale on scrolling. The event
 * filter holds the overlay to the viewport's geometry, which lets both share one coordinate
 * system.
 */
#include "reader/highlightcorners.h"

#include "app/textbox.h"
#include "bookdb/bookhighlights.h"

#include <QEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

HighlightCorners::HighlightCorners(TextBox *page)
    : QWidget(page)
    , m_page(page)
{
    setObjectName(QStringLiteral("picHighlightNotes"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Beside the viewport, not in it: the viewport's scrolling moves its children.
    m_page->viewport()->installEventFilter(this);
    // A scroll moves the corners with the text, so the whole overlay is painted again; otherwise
    // the rectangle the page reports is enough.
    connect(m_page, &TextBox::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0)
            update();
        else
            update(rect);
    });
    fitToPage();
    hide();
}

void HighlightCorners::setEnds(const QList<int> &ends)
{
    m_ends = ends;
    // Nothing lies over the page while there is nothing to draw.
    setVisible(!m_ends.isEmpty());
    raise();
    update();
}

QList<QRect> HighlightCorners::corners() const
{
    QList<QRect> corners;
    const QString text = m_page->text();
    const QFontMetrics metrics(m_page->font());
    for (const int end : m_ends) {
        // Offset 0 has no character before it, and an offset may lie past a text that became
        // shorter after setEnds.
        if (end <= 0 || end > text.size())
            continue;
        // The right edge of the last character: where the caret after it
        // stands, unless that is the start of the next line.
        const QRect last = m_page->rectAt(end - 1);
        const QRect after = m_page->rectAt(end);
        const int right =
            after.top() == last.top() ? after.left() : last.left() + metrics.horizontalAdvance(text.at(end - 1));
        // Two fifths of the line height, held between 4 and 12: a height of 20 gives 8, 8 gives 3
        // raised to 4, 40 gives 16 cut to 12.
        const int size = std::clamp(last.height() * 2 / 5, 4, 12);
        corners.append(QRect(right - size, last.top(), size, size));
    }
    return corners;
}

void HighlightCorners::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bookhighlights::textColour());
    for (const QRect &corner : corners()) {
        if (!corner.intersects(rect()))
            continue;
        // QRect's right and bottom are one pixel inside its true edge, hence the added points.
        const QPolygon turned{corner.topLeft(), corner.topRight() + QPoint(1, 0), corner.bottomRight() + QPoint(1, 1)};
        painter.drawPolygon(turned);
    }
}

bool HighlightCorners::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitToPage();
    return QWidget::eventFilter(watched, event);
}

void HighlightCorners::fitToPage() { setGeometry(m_page->viewport()->geometry()); }
