#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

/// \brief The layout of a printed text: each sheet is the print window, 11,400
/// x 8,775 twips, with a text area 11,250 x 8,100 twips at 105, 105 twips
/// inside it, in Arial 11.25 pt bold. The text is word-wrapped to the area's
/// width; the first line that does not fit whole above the area's bottom
/// starts the next sheet, at the top of the same area, so a text of any length
/// is printed whole. An empty line that would open a following sheet is left
/// out: it only separated what the sheet break now separates.
class SheetLayout {
public:
    static constexpr int WindowWidth = 11400;
    static constexpr int WindowHeight = 8775;
    static constexpr int TextLeft = 105;
    static constexpr int TextTop = 105;
    static constexpr int TextWidth = 11250;
    static constexpr int TextHeight = 8100;
    static constexpr qreal FontPoints = 11.25;

    /// The sheet's font: Arial 11.25 pt bold.
    static QFont font();

    /// Lays out \a text for \a device, whose resolution sets the sizes. Lines
    /// end at CR LF, at a lone CR or LF, and where the width runs out.
    SheetLayout(const QString &text, const QPaintDevice *device);
    ~SheetLayout();
    SheetLayout(const SheetLayout &) = delete;
    SheetLayout &operator=(const SheetLayout &) = delete;

    /// How many sheets the text takes; one for a text that fits the area, or is empty.
    int sheetCount() const { return int(m_sheets.size()); }
    /// The text of each line that \a sheet (from 0) carries, top to bottom.
    QStringList printedLines(int sheet) const;
    /// The text area in device units, relative to the window's top-left corner.
    QRectF textArea() const { return m_area; }
    /// The window's size in device units.
    QSizeF windowSize() const { return m_window; }

    /// Draws \a sheet (from 0) with the window's top-left corner at the painter's origin.
    void draw(QPainter &painter, int sheet) const;

private:
    struct Paragraph {
        QString text;
        std::unique_ptr<QTextLayout> layout;
    };
    /// A line of a paragraph's layout, placed on a sheet.
    struct PlacedLine {
        int paragraph;
        int line;
    };
    std::vector<Paragraph> m_paragraphs;
    /// The lines of each sheet, top to bottom.
    std::vector<std::vector<PlacedLine>> m_sheets;
    QRectF m_area;
    QSizeF m_window;
};
