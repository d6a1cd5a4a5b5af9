/*
 * Breaks a text into lines once, in the constructor, and records for each sheet which lines of
 * which paragraph it carries. printedLines() and draw() only read those records, so the text
 * reported and the text drawn share the same line breaks. Line positions are relative to the top
 * of their own sheet's text area; draw() adds the area's corner.
 */
#include "output/sheetlayout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextOption>

namespace {

// A twip is 1/1440 inch: 11250 twips at 600 dpi give 4687.5 device units, and the fraction is
// kept.
qreal toDevice(int twips, int dpi) { return qreal(twips) * dpi / 1440.0; }

} // namespace

QFont SheetLayout::font()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(FontPoints);
    font.setBold(true);
    return font;
}

SheetLayout::SheetLayout(const QString &text, const QPaintDevice *device)
{
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    m_window = QSizeF(toDevice(WindowWidth, dpiX), toDevice(WindowHeight, dpiY));
    m_area = QRectF(toDevice(TextLeft, dpiX), toDevice(TextTop, dpiY), toDevice(TextWidth, dpiX),
                    toDevice(TextHeight, dpiY));

    // The layout measures with the device's own resolution; the font is sized in points.
    const QFont sheetFont(font(), device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineEnd);
    // There is a sheet before there is a line, so back() below is valid from the first line on.
    m_sheets.emplace_back();
    qreal y = 0;
    for (const QString &paragraphText : paragraphs) {
        // The index this paragraph gets when it is pushed below. Placed lines hold indices, not
        // pointers, because the vector may move its elements as it grows.
        const int paragraphIndex = int(m_paragraphs.size());
        Paragraph paragraph;
        paragraph.text = paragraphText;
        paragraph.layout = std::make_unique<QTextLayout>(paragraphText, sheetFont, device);
        paragraph.layout->setTextOption(option);
        paragraph.layout->beginLayout();
        for (;;) {
            QTextLine line = paragraph.layout->createLine();
            if (!line.isValid())
                break;
            // Setting the width is what fills the line, so it comes before height() and
            // textLength() are read.
            line.setLineWidth(m_area.width());
            // A sheet takes one line at least, so that a line taller than the
            // area still ends up on paper.
            if (y + line.height() > m_area.height() && !m_sheets.back().empty()) {
                m_sheets.emplace_back();
                y = 0;
            }
            // A skipped line leaves y at 0 and the sheet empty, so a run of empty lines is dropped
            // whole. The first sheet keeps its leading ones.
            if (m_sheets.size() > 1 && m_sheets.back().empty() && line.textLength() == 0)
                continue;
            line.setPosition(QPointF(0, y));
            y += line.height();
            m_sheets.back().push_back({paragraphIndex, line.lineNumber()});
        }
        paragraph.layout->endLayout();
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

void SheetLayout::draw(QPainter &painter, int sheet) const
{
    painter.save();
    painter.setPen(Qt::black);
    for (const PlacedLine &placed : m_sheets.at(sheet))
        m_paragraphs[placed.paragraph].layout->lineAt(placed.line).draw(&painter, m_area.topLeft());
    painter.restore();
}
