#include "reader/datacontrol.h"

#include "bookdb/recordsource.h"

#include <QLabel>
#include <QToolButton>

namespace {

QToolButton *makeButton(QWidget *parent, const char *name, const QString &glyph, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

DataControl::DataControl(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_source(new RecordSource(this))
{
    m_first = makeButton(this, "datMain_first", QStringLiteral("|◀"), tr("First section"));
    m_previous = makeButton(this, "datMain_previous", QStringLiteral("◀"), tr("Previous section"));
    m_next = makeButton(this, "datMain_next", QStringLiteral("▶"), tr("Next section"));
    m_last = makeButton(this, "datMain_last", QStringLiteral("▶|"), tr("Last section"));
    m_caption = new QLabel(this);
    // The caption may carry a query the user typed: shown as it is, never as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setText(caption);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setAutoFillBackground(true);
    setAccessibleName(caption);

    connect(m_first, &QToolButton::clicked, this, [this] {
        m_source->forgetMiss();
        m_source->MoveFirst();
    });
    connect(m_previous, &QToolButton::clicked, this, &DataControl::movePrevious);
    connect(m_next, &QToolButton::clicked, this, &DataControl::moveNext);
    connect(m_last, &QToolButton::clicked, this, [this] {
        m_source->forgetMiss();
        m_source->MoveLast();
    });
}

QString DataControl::caption() const
{
    return m_caption->text();
}

void DataControl::movePrevious()
{
    m_source->forgetMiss();
    // At either end the control stays on the end row rather than leaving the
    // reader without a current section; the page is still composed again.
    const auto &ids = m_source->ids();
    if (ids.isEmpty() || m_source->currentId() == ids.first() || m_source->BOF())
        m_source->MoveFirst();
    else
        m_source->MovePrevious();
}

void DataControl::moveNext()
{
    m_source->forgetMiss();
    const auto &ids = m_source->ids();
    if (ids.isEmpty() || m_source->currentId() == ids.last() || m_source->EOF_())
        m_source->MoveLast();
    else
        m_source->MoveNext();
}

void DataControl::resizeEvent(QResizeEvent *)
{
    const int h = height();
    // Narrow arrows leave the caption room to be read whole.
    const int button = std::min({h, width() / 8, 18});
    m_first->setGeometry(0, 0, button, h);
    m_previous->setGeometry(button, 0, button, h);
    m_caption->setGeometry(2 * button, 0, std::max(0, width() - 4 * button), h);
    m_next->setGeometry(width() - 2 * button, 0, button, h);
    m_last->setGeometry(width() - button, 0, button, h);
}
