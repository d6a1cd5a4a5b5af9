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

/// \brief Where a sheet carries its text, and in which font.
///
/// Two kinds of sheet: the print window (the page shown, a feast writing) and
/// the whole sheet of paper (the lists the program prints). Sizes are in the
/// units of the device the sheet is laid out for.
struct SheetFormat {
    /// What the sheet's drawing covers, its top-left corner at the painter's origin.
    QSizeF size;
    /// The text area within it, the sheet numbers included.
    QRectF area;
    QFont font;
    /// Whether each sheet carries "n / N" centred at the foot of the area.
    bool numbered = false;
    /// How far in the lines of a row that holds a tab start after the first
    /// (the tab stop itself); 0 for none.
    qreal hangingIndent = 0;

    /// The print window: 11,400 x 8,775 twips, with a text area 11,250 x
    /// 8,100 twips at 105, 105 twips inside it, in Arial 11.25 pt bold.
    static SheetFormat printWindow(const QPaintDevice *device);

    /// \brief The whole sheet of paper, for a list: the paper's \a paper rect
    /// less a margin of 15 mm on each side (never beyond the \a printable
    /// rect, both in device units from the paper's top left), in Arial 10 pt
    /// regular, numbered, each row's further lines indented under its text.
    /// The format's origin is the printable rect's top left, as a printer's painter has it.
    static SheetFormat wholeSheet(const QPaintDevice *device, const QRectF &paper, const QRectF &printable);
};

/// \brief The layout of a printed text on sheets of one format. The text is
/// word-wrapped to the area's width; the first line that does not fit whole
/// above the area's bottom (above the sheet number, when numbered) starts the
/// next sheet, at the top of the same area, so a text of any length is
/// printed whole. A row of a list (a line that holds a tab, in a format with
/// a hanging indent) goes whole to the next sheet rather than being torn, when
/// it fits there. An empty line that would open a following sheet is left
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
    /// The whole sheet's margin, 15 mm, and its font size.
    static constexpr int PaperMargin = 850;
    static constexpr qreal ListFontPoints = 10;
    /// Where a list's row continues after its tab: half an inch in.
    static constexpr int ListIndent = 720;

    /// The print window's font: Arial 11.25 pt bold.
    static QFont font();
    /// A list's font: Arial 10 pt regular.
    static QFont listFont();

    /// Lays out \a text for \a device in the print window's format. Lines end
    /// at CR LF, at a lone CR or LF, and where the width runs out.
    SheetLayout(const QString &text, const QPaintDevice *device);
    /// Lays out \a text for \a device in \a format.
    SheetLayout(const QString &text, const QPaintDevice *device, const SheetFormat &format);
    ~SheetLayout();
    SheetLayout(const SheetLayout &) = delete;
    SheetLayout &operator=(const SheetLayout &) = delete;

    /// How many sheets the text takes; one for a text that fits the area, or is empty.
    int sheetCount() const { return int(m_sheets.size()); }
    /// The text of each line that \a sheet (from 0) carries, top to bottom.
    QStringList printedLines(int sheet) const;
    /// The number \a sheet (from 0) carries at its foot, "2 / 5"; empty when the format numbers none.
    QString sheetNumber(int sheet) const;
    /// The text area in device units, relative to the sheet's top-left corner.
    QRectF textArea() const { return m_format.area; }
    /// The sheet's size in device units.
    QSizeF windowSize() const { return m_format.size; }

    /// Draws \a sheet (from 0) with the sheet's top-left corner at the painter's origin.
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
    SheetFormat m_format;
    QFont m_deviceFont;
    std::vector<Paragraph> m_paragraphs;
    /// The lines of each sheet, top to bottom.
    std::vector<std::vector<PlacedLine>> m_sheets;
};
