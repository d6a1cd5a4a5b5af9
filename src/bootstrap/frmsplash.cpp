#include "bootstrap/frmsplash.h"

#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/interfacefont.h"
#include "app/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

/// The splash picture: an open book under a rising sun on white, drawn rather than stored.
void drawSplashPicture(QPainter &painter, const QSize &size)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const QPointF sun(w / 2, h * 0.62);

    painter.setPen(QPen(QColor(240, 200, 120), 2));
    for (int ray = 0; ray < 19; ++ray) {
        const qreal angle = M_PI + ray * M_PI / 18.0;
        const QPointF from = sun + QPointF(std::cos(angle), std::sin(angle)) * (h * 0.22);
        const QPointF to = sun + QPointF(std::cos(angle), std::sin(angle)) * (h * 0.42);
        painter.drawLine(from, to);
    }
    painter.setBrush(QColor(255, 226, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(sun, h * 0.18, h * 0.18);

    QPainterPath book;
    const qreal top = h * 0.66;
    book.moveTo(w * 0.18, top);
    book.quadTo(w * 0.34, top - h * 0.06, w / 2, top + h * 0.02);
    book.quadTo(w * 0.66, top - h * 0.06, w * 0.82, top);
    book.lineTo(w * 0.82, h * 0.9);
    book.quadTo(w * 0.66, h * 0.84, w / 2, h * 0.92);
    book.quadTo(w * 0.34, h * 0.84, w * 0.18, h * 0.9);
    book.closeSubpath();
    painter.setBrush(QColor(250, 246, 236));
    painter.setPen(QPen(QColor(150, 110, 80), 2));
    painter.drawPath(book);
    painter.drawLine(QPointF(w / 2, top + h * 0.02), QPointF(w / 2, h * 0.92));
}

/// The picture box: paints the picture straight onto the window, which is
/// shown once, rather than keeping a copy of it.
class PictureBox : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawSplashPicture(painter, size());
    }
};

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QSize size(twips::toPixels(6000), twips::toPixels(3600));
    setFixedSize(size);

    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(rect());
    // The picture covers the box: nothing under it needs painting.
    Picture1->setAttribute(Qt::WA_OpaquePaintEvent);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setAttribute(Qt::WA_TranslucentBackground);
    lblTitle->setFont(interfaceFont(18));
    QPalette red = lblTitle->palette();
    red.setColor(QPalette::WindowText, QColor(255, 128, 128));
    lblTitle->setPalette(red);
    lblTitle->setGeometry(0, size.height() / 10, size.width(), size.height() / 4);

    CenterForm(this);
    // Kept above other windows while the reader loads.
    raise();
    lblTitle->setText(AppTitle);
}
