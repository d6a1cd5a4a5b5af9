#include "output/sheetlayout.h"

#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextOption>

namespace {

// A twip is 1/1440 inch: 11250 twips at 600 dpi give 4687.5 device units, and the fraction is
// kept.
qreal toDevice(int twips, int dpi) { return qreal(twips) * dpi / 1440.0; }

QFont arial(qreal points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

SheetFormat SheetFormat::printWindow(const QPaintDevice *device)
{
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    SheetFormat format;
    format.size = QSizeF(toDevice(SheetLayout::WindowWidth, dpiX), toDevice(SheetLayout::WindowHeight, dpiY));
    format.area = QRectF(toDevice(SheetLayout::TextLeft, dpiX), toDevice(SheetLayout::TextTop, dpiY),
                         toDevice(SheetLayout::TextWidth, dpiX), toDevice(SheetLayout::TextHeight, dpiY));
    format.font = SheetLayout::font();
    return format;
}

SheetFormat SheetFormat::wholeSheet(const QPaintDevice *device, const QRectF &paper, const QRectF &printable)
{
    const qreal marginX = toDevice(SheetLayout::PaperMargin, device->logicalDpiX());
    const qreal marginY = toDevice(SheetLayout::PaperMargin, device->logicalDpiY());
    SheetFormat format;
    format.size = printable.size();
    // A printer whose printable rect reaches nearer the edge still gets the
    // margin; one that prints less far out keeps its own.
    format.area =
        paper.adjusted(marginX, marginY, -marginX, -marginY).intersected(printable).translated(-printable.topLeft());
    format.font = SheetLayout::listFont();
    format.numbered = true;
    format.hangingIndent = toDevice(SheetLayout::ListIndent, device->logicalDpiX());
    return format;
}

QFont SheetLayout::font() { return arial(FontPoints, true); }

QFont SheetLayout::listFont() { return arial(ListFontPoints, false); }

SheetLayout::SheetLayout(const QString &text, const QPaintDevice *device)
    : SheetLayout(text, device, SheetFormat::printWindow(device))
{
}

SheetLayout::SheetLayout(const QString &text, const QPaintDevice *device, const SheetFormat &format)
    : m_format(format)
    // The layout measures with the device's own resolution; the font is sized in points.
    , m_deviceFont(format.font, device)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Qt reads a tab stop in units of a 96 dpi screen and scales it to the font's device.
    if (m_format.hangingIndent > 0)
        option.setTabStopDistance(m_format.hangingIndent * 96.0 / device->logicalDpiX());

    // A numbered sheet keeps a line and a half at its foot for its number.
    const qreal numberBand = m_format.numbered ? QFontMetricsF(m_deviceFont, device).lineSpacing() * 1.5 : 0;
    const qreal height = m_format.area.height() - numberBand;
    const qreal width = m_format.area.width();

    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineEnd);
    m_sheets.emplace_back();
    qreal y = 0;
    for (const QString &paragraphText : paragraphs) {
        const int paragraphIndex = int(m_paragraphs.size());
        Paragraph paragraph;
        paragraph.text = paragraphText;
        paragraph.layout = std::make_unique<QTextLayout>(paragraphText, m_deviceFont, device);
        paragraph.layout->setTextOption(option);
        // A row of a list (its page, a tab, its text) continues under its text.
        const qreal indent =
            m_format.hangingIndent > 0 && paragraphText.contains(QLatin1Char('\t')) ? m_format.hangingIndent : 0;
        paragraph.layout->beginLayout();
        QList<QTextLine> lines;
        for (;;) {
            QTextLine line = paragraph.layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width - (line.lineNumber() > 0 ? indent : 0));
            lines.append(line);
        }
        paragraph.layout->endLayout();
        // A row of a list is not torn over two sheets when it fits whole on the next.
        qreal rowHeight = 0;
        for (const QTextLine &line : std::as_const(lines))
            rowHeight += line.height();
        if (indent > 0 && y + rowHeight > height && rowHeight <= height && !m_sheets.back().empty()) {
            m_sheets.emplace_back();
            y = 0;
        }
        for (QTextLine &line : lines) {
            // A sheet takes one line at least, so that a line taller than the
            // area still ends up on paper.
            if (y + line.height() > height && !m_sheets.back().empty()) {
                m_sheets.emplace_back();
                y = 0;
            }
            if (m_sheets.size() > 1 && m_sheets.back().empty() && line.textLength() == 0)
                continue;
            line.setPosition(QPointF(line.lineNumber() > 0 ? indent : 0, y));
            y += line.height();
            m_sheets.back().push_back({paragraphIndex, line.lineNumber()});
        }
        m_paragraphs.push_back(std::move(paragraph));
    }
}

SheetLayout::~SheetLayout() = default;

QStringList SheetLayout::printedLines(int sheet) const
{
    QStringList lines;
    for (const PlacedLine &placed : m_sheets.at(sheet)) {
        const Paragraph &paragraph = m_paragraphs[placed.paragraph];
        const QTextLine line = paragraph.layout->lineAt(placed.line);
        lines.append(paragraph.text.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

QString SheetLayout::sheetNumber(int sheet) const
{
    if (!m_format.numbered)
        return QString();
    return QStringLiteral("%1 / %2").arg(sheet + 1).arg(sheetCount());
}

void SheetLayout::draw(QPainter &painter, int sheet) const
{
    painter.save();
    painter.setPen(Qt::black);
    const QRectF &area = m_format.area;
    for (const PlacedLine &placed : m_sheets.at(sheet))
        m_paragraphs[placed.paragraph].layout->lineAt(placed.line).draw(&painter, area.topLeft());
    if (m_format.numbered) {
        painter.setFont(m_deviceFont);
        const qreal lineHeight = QFontMetricsF(m_deviceFont, painter.device()).lineSpacing();
        painter.drawText(QRectF(area.left(), area.bottom() - lineHeight, area.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, sheetNumber(sheet));
    }
    painter.restore();
}
