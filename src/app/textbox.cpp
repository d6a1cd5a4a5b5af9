#include "app/textbox.h"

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
    // Chosen before the text is laid out, so that it is laid out once.
    setWordWrapMode(holdsOverlongWord(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_settingText = true;
    // Marks belong to the text they were set on.
    setExtraSelections({});
    setPlainText(text);
    m_settingText = false;
    m_text = text;
    m_stale = false;
    m_pairs.clear();
    for (qsizetype i = text.indexOf(QLatin1Char('\r')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('\r'), i + 1)) {
        if (text.at(i + 1) == QLatin1Char('\n'))
            m_pairs.append(int(i));
    }
}

void TextBox::rebuildMap() const
{
    if (!m_stale)
        return;
    QString plain = toPlainText();
    m_pairs.clear();
    QString rebuilt;
    rebuilt.reserve(plain.size() + plain.size() / 16);
    for (const QChar c : std::as_const(plain)) {
        if (c == QLatin1Char('\n')) {
            m_pairs.append(int(rebuilt.size()));
            rebuilt += QStringLiteral("\r\n");
        } else {
            rebuilt += c;
        }
    }
    m_text = rebuilt;
    m_stale = false;
}

QString TextBox::text() const
{
    rebuildMap();
    return m_text;
}

int TextBox::toDocument(int offset) const
{
    // Every pair that ends at or before the offset counts one character less on screen.
    const auto before = std::upper_bound(m_pairs.cbegin(), m_pairs.cend(), offset - 2) - m_pairs.cbegin();
    return offset - int(before);
}

int TextBox::toText(int position) const
{
    // The i-th pair stands on screen at its text offset minus i.
    int low = 0;
    int high = int(m_pairs.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_pairs[mid] - mid < position)
            low = mid + 1;
        else
            high = mid;
    }
    return position + low;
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
