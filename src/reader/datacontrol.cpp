#include "reader/datacontrol.h"

#include "app/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>

namespace {

/// Which way a record button moves, and whether to the end.
enum class Arrow { First, Previous, Next, Last };

/// A record button whose arrow (with a bar for either end) is drawn rather
/// than written: no font needs the arrow characters, and it is sharp at any scale.
class ArrowButton : public QToolButton {
public:
    ArrowButton(Arrow arrow, QWidget *parent)
        : QToolButton(parent)
        , m_arrow(arrow)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);

        // As tall as the caption's capitals, a little narrower than tall; a
        // bar stands beyond the tip of an arrow that goes to either end.
        const qreal tall = QFontMetricsF(font()).capHeight();
        const qreal wide = tall * 0.75;
        const qreal bar = std::max(1.0, tall / 6);
        const bool toEnd = m_arrow == Arrow::First || m_arrow == Arrow::Last;
        const bool pointsLeft = m_arrow == Arrow::First || m_arrow == Arrow::Previous;
        QPointF origin((width() - wide - (toEnd ? 2 * bar : 0)) / 2, (height() - tall) / 2);
        if (option.state & (QStyle::State_Sunken | QStyle::State_On))
            origin.rx() += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);

        QPainterPath shape;
        if (pointsLeft) {
            const qreal tip = origin.x() + (toEnd ? 2 * bar : 0);
            shape.moveTo(tip, origin.y() + tall / 2);
            shape.lineTo(tip + wide, origin.y());
            shape.lineTo(tip + wide, origin.y() + tall);
        } else {
            shape.moveTo(origin);
            shape.lineTo(origin.x() + wide, origin.y() + tall / 2);
            shape.lineTo(origin.x(), origin.y() + tall);
        }
        shape.closeSubpath();
        if (toEnd)
            shape.addRect(QRectF(pointsLeft ? origin.x() : origin.x() + wide + bar, origin.y(), bar, tall));

        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawPath(shape);
    }

private:
    Arrow m_arrow;
};

QToolButton *makeButton(QWidget *parent, const char *name, Arrow arrow, const QString &tip)
{
    auto *button = new ArrowButton(arrow, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

DataControl::DataControl(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    m_first = makeButton(this, "datMain_first", Arrow::First, tr("First section"));
    m_previous = makeButton(this, "datMain_previous", Arrow::Previous, tr("Previous section"));
    m_next = makeButton(this, "datMain_next", Arrow::Next, tr("Next section"));
    m_last = makeButton(this, "datMain_last", Arrow::Last, tr("Last section"));
    m_caption = new QLabel(this);
    // The caption may carry a query the user typed: shown as it is, never as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setText(caption);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setAutoFillBackground(true);
    setAccessibleName(caption);

    connect(m_first, &QToolButton::clicked, this, [this] { Q_EMIT stepWanted(Step::First); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Q_EMIT stepWanted(Step::Previous); });
    connect(m_next, &QToolButton::clicked, this, [this] { Q_EMIT stepWanted(Step::Next); });
    connect(m_last, &QToolButton::clicked, this, [this] { Q_EMIT stepWanted(Step::Last); });
}

QString DataControl::caption() const { return m_caption->text(); }

void DataControl::resizeEvent(QResizeEvent *)
{
    const int h = height();
    // Narrow arrows (270 twips at most) leave the caption room to be read whole.
    const int button = std::min({h, width() / 8, twips::toPixels(270)});
    m_first->setGeometry(0, 0, button, h);
    m_previous->setGeometry(button, 0, button, h);
    m_caption->setGeometry(2 * button, 0, std::max(0, width() - 4 * button), h);
    m_next->setGeometry(width() - 2 * button, 0, button, h);
    m_last->setGeometry(width() - button, 0, button, h);
}
