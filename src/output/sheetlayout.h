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

/// \brief The layout of one printed sheet: the print window, 11,400 x 8,775
/// twips, with a text area 11,250 x 8,100 twips at 105, 105 twips inside it,
/// in Arial 11.25 pt bold. The text is word-wrapped to the area's width and
/// cut at its bottom: a line that does not fit whole is not printed, and there
/// is no continuation sheet.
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

    /// The text of each line that is printed, top to bottom.
    QStringList printedLines() const;
    /// Whether lines were left out at the bottom of the area.
    bool isCut() const { return m_cut; }
    /// The text area in device units, relative to the window's top-left corner.
    QRectF textArea() const { return m_area; }
    /// The window's size in device units.
    QSizeF windowSize() const { return m_window; }

    /// Draws the sheet with the window's top-left corner at the painter's origin.
    void draw(QPainter &painter) const;

private:
    struct Paragraph {
        QString text;
        std::unique_ptr<QTextLayout> layout;
        int lines = 0; ///< how many of the layout's lines fit in the area
    };
    std::vector<Paragraph> m_paragraphs;
    QRectF m_area;
    QSizeF m_window;
    bool m_cut = false;
};
