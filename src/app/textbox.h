#pragma once

#include <QColor>
#include <QList>
#include <QPlainTextEdit>
#include <QVector>

/// \brief A multi-line text box whose text, selection start and length count
/// characters as the program's texts hold them, a CR LF pair being two.
///
/// The editor underneath holds a line break as one character; this box maps
/// between the two, so offsets found in a page text select the same
/// characters on screen. A line far longer than any screen (a note of
/// megabytes) is held by the editor in pieces, so that a key typed in it
/// lays out one piece, not the whole line; the breaks between the pieces are
/// the box's own, never part of the text.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    /// The text as set, or as edited since (line breaks as CR LF).
    QString text() const;

    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    /// Moves the caret to offset (clamped to the text), collapsing the selection.
    void setSelStart(int offset);
    /// Selects length characters from the selection start.
    void setSelLength(int length);
    /// Selects from start for length characters.
    void select(int start, int length);

    /// A run of the text drawn in colours of its own, under the selection.
    struct Mark {
        int start = 0;
        int length = 0;
        QColor background;
        QColor foreground;
    };
    /// \brief Colours runs of the text until the text is set again. The
    /// selection stays drawn over them, so a selected run shows as selected.
    void setMarks(const QList<Mark> &marks);
    /// The text offset of the character at a point of the pane (a click's).
    int offsetAt(const QPoint &point) const;
    /// Where the caret stands before a text offset, in the viewport's coordinates: its line's top and height.
    QRect rectAt(int offset) const;
    /// \brief Gives a widget a margin \a width wide left of the text, kept
    /// beside it whatever the box's size; the text is laid out beside it.
    void setGutter(QWidget *gutter, int width);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    /// Lines break anywhere, not only between words, once the text holds a
    /// word far wider than any pane.
    void breakOverlongWords(int position, int removed, int added);
    void rebuildMap() const;
    /// The document positions of the pairs and pieces' breaks, from their text offsets.
    void placeBreaks() const;
    int toDocument(int offset) const;
    int toText(int position) const;

    mutable QString m_text;
    mutable QVector<int> m_pairs; ///< text offsets of the CR of each CR LF pair
    /// Text offsets of the box's own breaks between the pieces of a long line
    /// (see LongestPiece): characters of the editor's that the text has not.
    mutable QVector<int> m_pieceBreaks;
    mutable QVector<int> m_pairPositions; ///< where each pair stands in the editor
    mutable QVector<int> m_pieceBreakPositions; ///< where each piece's break stands in the editor
    mutable bool m_stale = false;
    bool m_settingText = false;
    QWidget *m_gutter = nullptr;
    int m_gutterWidth = 0;
};
