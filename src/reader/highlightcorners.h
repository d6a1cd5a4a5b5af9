#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class TextBox;

/// \brief A small corner drawn over the page at the end of each highlight
/// that has a note, as a note's corner is turned down.
///
/// It lies over the page's text, which stays as it is, and takes no mouse
/// event: clicks, selections and the highlight's tooltip reach the page.
class HighlightCorners : public QWidget {
public:
    explicit HighlightCorners(TextBox *page);

    /// The text offsets just after the highlights that have a note.
    void setEnds(const QList<int> &ends);
    /// Where the corners stand now, in the page's viewport; those out of sight too.
    QList<QRect> corners() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToPage();

    TextBox *m_page;
    QList<int> m_ends;
};
