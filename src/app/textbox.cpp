#include "app/textbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

/// The longest run of characters without a blank that lines still break
/// around. Breaking at a word's end, the editor looks for that end again for
/// every line it lays out: a run of n characters costs time in n squared, and
/// a run of a million (a pasted file, a key held down) froze the window for
/// many seconds. No pane is that wide, so such a run is broken anywhere anyway.
constexpr qsizetype LongestWordKeptWhole = 4096;

/// The longest piece of one line the editor holds as one paragraph. It lays
/// out the paragraph a key is typed in again, whole, at every key, and lays
/// out only the paragraphs it shows: a line of megabytes held whole cost
/// seconds a key and to show. A longer line is held in pieces, a piece ending
/// after a blank where one is near, so its break shows as a line ending a
/// little early.
constexpr qsizetype LongestPiece = 16384;

/// Marks a paragraph that continues the line before it: the break before it is the box's own.
constexpr int ContinuesLine = QTextFormat::UserProperty + 1;

bool holdsOverlongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongestWordKeptWhole)
            return true;
    }
    return false;
}

bool continuesLine(const QTextBlock &block) { return block.blockFormat().boolProperty(ContinuesLine); }

QTextBlockFormat paragraphFormat(bool continuing)
{
    QTextBlockFormat format;
    if (continuing)
        format.setProperty(ContinuesLine, true);
    return format;
}

/// Whether a character ends a line as the editor reads text in.
bool endsLine(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator; }

/// The lengths of the pieces a line of text is held in: each at most
/// LongestPiece, ending after the last blank of its second half if it has one.
QList<qsizetype> pieceLengths(QStringView line)
{
    QList<qsizetype> lengths;
    while (line.size() > LongestPiece) {
        qsizetype cut = LongestPiece;
        for (qsizetype i = LongestPiece - 1; i >= LongestPiece / 2; --i) {
            if (line[i].isSpace()) {
                cut = i + 1;
                break;
            }
        }
        // A pair of surrogates is one character: never split it.
        if (line[cut - 1].isHighSurrogate())
            --cut;
        lengths.append(cut);
        line = line.mid(cut);
    }
    lengths.append(line.size());
    return lengths;
}

/// Inserts text at cursor as the editor would, a long line in pieces; the
/// offsets in text of the breaks between pieces go to pieceBreaks.
void insertInPieces(QTextCursor &cursor, QStringView text, QVector<int> *pieceBreaks)
{
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype to = from;
        while (to < text.size() && !endsLine(text[to]))
            ++to;
        const QStringView line = text.mid(from, to - from);
        qsizetype done = 0;
        const QList<qsizetype> lengths = pieceLengths(line);
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            if (i > 0) {
                cursor.insertBlock(paragraphFormat(true));
                if (pieceBreaks)
                    pieceBreaks->append(int(from + done));
            }
            cursor.insertText(line.mid(done, lengths[i]).toString());
            done += lengths[i];
        }
        if (to >= text.size())
            break;
        // A CR LF pair is one break.
        if (text[to] == QLatin1Char('\r') && to + 1 < text.size() && text[to + 1] == QLatin1Char('\n'))
            ++to;
        cursor.insertBlock(paragraphFormat(false));
        from = to + 1;
    }
}

bool holdsLongLine(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = endsLine(c) ? 0 : run + 1;
        if (run > LongestPiece)
            return true;
    }
    return false;
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Typing changes the text behind the map; it is rebuilt on the next read.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_stale = true; });
    connect(document(), &QTextDocument::contentsChange, this, &TextBox::breakOverlongWords);
}

void TextBox::breakOverlongWords(int position, int, int added)
{
    if (m_settingText || added <= 0 || wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    // A large insertion (a paste) is looked at whole; a small one (typing)
    // only in its paragraph.
    const QString around =
        added > LongestWordKeptWhole ? document()->toPlainText() : document()->findBlock(position).text();
    if (holdsOverlongWord(around))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void TextBox::setText(const QString &text)
{
    m_settingText = true;
    // Marks belong to the text they were set on.
    setExtraSelections({});
    // The wrap mode is chosen for the new text once the old one is gone, so
    // that neither is laid out again in a mode that costs it dear.
    const QTextOption::WrapMode mode =
        holdsOverlongWord(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (mode != wordWrapMode()) {
        clear();
        setWordWrapMode(mode);
    }
    m_pieceBreaks.clear();
    if (!holdsLongLine(text)) {
        setPlainText(text);
    } else {
        // Put in at once, so that the editor lays out only the pieces it shows.
        QTextDocument *doc = document();
        doc->setUndoRedoEnabled(false);
        doc->clear();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        insertInPieces(cursor, text, &m_pieceBreaks);
        cursor.endEditBlock();
        doc->setUndoRedoEnabled(true);
        doc->setModified(false);
        setTextCursor(QTextCursor(doc));
    }
    m_settingText = false;
    m_text = text;
    m_stale = false;
    m_pairs.clear();
    for (qsizetype i = text.indexOf(QLatin1Char('\r')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('\r'), i + 1)) {
        if (text.at(i + 1) == QLatin1Char('\n'))
            m_pairs.append(int(i));
    }
    placeBreaks();
}

void TextBox::rebuildMap() const
{
    if (!m_stale)
        return;
    m_pairs.clear();
    m_pieceBreaks.clear();
    QString rebuilt;
    rebuilt.reserve(document()->characterCount() + document()->characterCount() / 16);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            if (continuesLine(block)) {
                m_pieceBreaks.append(int(rebuilt.size()));
            } else {
                m_pairs.append(int(rebuilt.size()));
                rebuilt += QStringLiteral("\r\n");
            }
        }
        // A line break typed within a paragraph (Shift+Enter) is a line break of the text too.
        const QString line = block.text();
        for (const QChar c : line) {
            if (c == QChar::LineSeparator) {
                m_pairs.append(int(rebuilt.size()));
                rebuilt += QStringLiteral("\r\n");
            } else {
                rebuilt += c;
            }
        }
    }
    m_text = rebuilt;
    m_stale = false;
    placeBreaks();
}

void TextBox::placeBreaks() const
{
    // Each pair is one character in the editor, each piece's break one the text has not.
    m_pairPositions.resize(m_pairs.size());
    m_pieceBreakPositions.resize(m_pieceBreaks.size());
    qsizetype piece = 0;
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        // A piece's break at the same offset stands before the pair's character.
        while (piece < m_pieceBreaks.size() && m_pieceBreaks[piece] <= m_pairs[i])
            ++piece;
        m_pairPositions[i] = m_pairs[i] - int(i) + int(piece);
    }
    qsizetype pair = 0;
    for (qsizetype j = 0; j < m_pieceBreaks.size(); ++j) {
        while (pair < m_pairs.size() && m_pairs[pair] <= m_pieceBreaks[j] - 2)
            ++pair;
        m_pieceBreakPositions[j] = m_pieceBreaks[j] - int(pair) + int(j);
    }
}

QString TextBox::text() const
{
    rebuildMap();
    return m_text;
}

int TextBox::toDocument(int offset) const
{
    // Every pair that ends at or before the offset counts one character less
    // in the editor; every piece's break before it one more.
    const auto pairs = std::upper_bound(m_pairs.cbegin(), m_pairs.cend(), offset - 2) - m_pairs.cbegin();
    const auto breaks = std::lower_bound(m_pieceBreaks.cbegin(), m_pieceBreaks.cend(), offset) - m_pieceBreaks.cbegin();
    return offset - int(pairs) + int(breaks);
}

int TextBox::toText(int position) const
{
    const auto pairs =
        std::lower_bound(m_pairPositions.cbegin(), m_pairPositions.cend(), position) - m_pairPositions.cbegin();
    const auto breaks = std::lower_bound(m_pieceBreakPositions.cbegin(), m_pieceBreakPositions.cend(), position)
        - m_pieceBreakPositions.cbegin();
    return position + int(pairs) - int(breaks);
}

int TextBox::SelStart() const
{
    rebuildMap();
    return toText(textCursor().selectionStart());
}

int TextBox::SelLength() const
{
    rebuildMap();
    const QTextCursor cursor = textCursor();
    return toText(cursor.selectionEnd()) - toText(cursor.selectionStart());
}

QString TextBox::SelText() const
{
    rebuildMap();
    return m_text.mid(SelStart(), SelLength());
}

void TextBox::select(int start, int length)
{
    rebuildMap();
    const int size = int(m_text.size());
    start = std::clamp(start, 0, size);
    const int end = std::clamp(start + std::max(length, 0), start, size);
    QTextCursor cursor(document());
    cursor.setPosition(toDocument(start));
    cursor.setPosition(toDocument(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextBox::setSelStart(int offset) { select(offset, 0); }

void TextBox::setSelLength(int length) { select(SelStart(), length); }

void TextBox::setMarks(const QList<Mark> &marks)
{
    rebuildMap();
    const int size = int(m_text.size());
    QList<QTextEdit::ExtraSelection> selections;
    for (const Mark &mark : marks) {
        const int start = std::clamp(mark.start, 0, size);
        const int end = std::clamp(mark.start + mark.length, start, size);
        if (end == start)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(toDocument(start));
        selection.cursor.setPosition(toDocument(end), QTextCursor::KeepAnchor);
        selection.format.setBackground(mark.background);
        selection.format.setForeground(mark.foreground);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

int TextBox::offsetAt(const QPoint &point) const
{
    rebuildMap();
    return toText(cursorForPosition(point).position());
}

QRect TextBox::rectAt(int offset) const
{
    rebuildMap();
    QTextCursor cursor(document());
    cursor.setPosition(toDocument(std::clamp(offset, 0, int(m_text.size()))));
    return cursorRect(cursor);
}

void TextBox::setGutter(QWidget *gutter, int width)
{
    if (gutter == m_gutter && width == m_gutterWidth)
        return;
    m_gutter = gutter;
    m_gutterWidth = width;
    setViewportMargins(width, 0, 0, 0);
    const QRect inside = contentsRect();
    if (m_gutter)
        m_gutter->setGeometry(inside.left(), inside.top(), width, inside.height());
}

void TextBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    if (m_gutter)
        m_gutter->setGeometry(inside.left(), inside.top(), m_gutterWidth, inside.height());
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly()) {
        QTextCursor cursor = textCursor();
        // A paragraph the user begins is a line of the text, never a piece of one.
        if (event->matches(QKeySequence::InsertParagraphSeparator)) {
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            cursor.insertBlock(paragraphFormat(false));
            cursor.endEditBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
        // The break between two pieces is no character of the text: Backspace
        // and Delete beside it take the character beyond.
        if (!cursor.hasSelection() && event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
            if (cursor.atBlockStart() && continuesLine(cursor.block())) {
                while (cursor.atBlockStart() && continuesLine(cursor.block()))
                    cursor.movePosition(QTextCursor::PreviousCharacter);
                setTextCursor(cursor);
            }
        } else if (!cursor.hasSelection() && event->matches(QKeySequence::Delete)) {
            if (cursor.atBlockEnd() && continuesLine(cursor.block().next())) {
                while (cursor.atBlockEnd() && continuesLine(cursor.block().next()))
                    cursor.movePosition(QTextCursor::NextCharacter);
                setTextCursor(cursor);
            }
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    // The text selected, without the breaks between pieces; line breaks as the clipboard has them.
    auto *data = new QMimeData;
    data->setText(SelText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return data;
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertInPieces(cursor, source->text(), nullptr);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}
