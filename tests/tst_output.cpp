// Printing the page shown and exporting it to a text file, on a real book and
// real files: sheets printed to PDF are read back with pdftotext.
#include "app/apptitle.h"
#include "app/qtplatform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "output/ansifile.h"
#include "output/sheetlayout.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "reader/pagecomposer.h"
#include "reader/readingplace.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/pdfsheets.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The line end of the exported text, held as bytes so that the expected file contents below can be
// joined from it and compared byte for byte.
const QByteArray CrLf("\r\n");

/// The output of one of poppler's tools for a PDF file; pdftotext keeps the sheet's lines.
QString poppler(const QString &tool, const QString &pdf, const QStringList &options = {QStringLiteral("-layout")})
{
    QProcess process;
    // For pdftotext the trailing "-" sends the text to standard output instead of to a file beside
    // the PDF. The other tools, pdfinfo and pdffonts, print to standard output anyway, so they get
    // the file alone and the options are ignored.
    const QStringList arguments =
        tool == QLatin1String("pdftotext") ? options + QStringList{pdf, QStringLiteral("-")} : QStringList{pdf};
    process.start(tool, arguments);
    // A tool that cannot start or runs past 60 seconds gives a null string, so the caller's
    // comparison fails and the run does not hang.
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the count from the "Pages:" line of pdfinfo, whose label is the six characters that are
// cut off. Without such a line the result is -1, which no expected count equals, so a PDF that was
// never written fails the comparison.
int pageCount(const QString &pdf)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), pdf);
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

using fixture::printToPdf;

/// A paint device of a printer's resolution (600 dpi), to lay sheets out on.
QImage printerLikeImage()
{
    // The ten by ten pixels do not matter, as the sheets are only measured here and not painted.
    // What counts is the resolution: 23622 dots per metre times 0.0254 is 600 dots per inch.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(23622);
    device.setDotsPerMeterY(23622);
    return device;
}

/// Ten sections of some hundred and forty words each, every one naming its
/// number: a page of them takes four sheets.
QList<BookRow> tenLongSections()
{
    QList<BookRow> rows;
    for (int i = 1; i <= 10; ++i) {
        // The repetition applies to the middle sentence alone; the opening and closing sentences
        // occur once per section, so a section lost or torn at a sheet break shows in the text
        // read back.
        const QString body = QStringLiteral("Section %1 opens here. ").arg(i)
            + QStringLiteral("The words of section %1 run on from line to line. ").arg(i).repeated(14)
            + QStringLiteral("Section %1 closes here.").arg(i);
        // Integer division puts sections 1 to 3 on page 12, 4 to 7 on page 13 and 8 to 10 on page
        // 14. A page that holds them all is still cited by its first section, as p.12.
        rows.append(fixture::row(i, 12 + i / 4, body));
    }
    return rows;
}

/// Lowers the largest file this process may write, for as long as it lives,
/// so that a write beyond it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The limits in force are kept first, since the destructor puts them back from m_saved.
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write itself fails with an error that the program can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        // Just the soft limit is lowered. The hard limit stays as it was, so an ordinary process
        // may raise the soft one again at the end.
        lowered.rlim_cur = bytes;
        // The short circuit leaves the limit alone when reading the old one failed, and m_ok then
        // tells the caller that nothing was lowered.
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        // The old handler comes back after the limit, so that no write meets the lowered limit
        // while the signal can end the process.
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // To be asked before relying on the limit: false means it could not be read or lowered, and a
    // test that expects a failing write has to be skipped.
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

// Drives the main window as a user would and checks what comes out. A test writes a small book,
// opens the window on it, queues the answers that the scripted platform gives in place of dialogs,
// and then triggers the menu item. The answers must be queued first, because the dialogs are
// answered while the trigger runs. Afterwards the messages the platform recorded and the files in
// the output folder are examined. The encoding and sheet layout tests need no window and call
// ansifile and SheetLayout directly. Settings, platform and folder are shared through m_reader and
// made ready again before each test.
class TestOutput : public QObject {
    Q_OBJECT

private:
    // Owns the window that open() hands out, the settings it reads and the scripted platform.
    // init() starts it and cleanup() stops it, so a window pointer from one test must not be kept
    // for the next.
    ReaderFixture m_reader;

    // Works on its own copy of the row and hands that back. The optional keeps a missing note
    // apart from an empty one, a difference the export tests cover.
    static BookRow noted(BookRow row, const std::optional<QString> &note)
    {
        row.note = note;
        return row;
    }

    /// The standard fixture: two sections per page, the first page 3-4 under "Part One".
    QList<BookRow> bookRows(const std::optional<QString> &firstNote = std::nullopt) const
    {
        // Just the first row has a chapter title, so the first page is captioned with "Part One"
        // while the page after "next" has none. The line break inside the second section shows
        // whether breaks in the text survive printing and export.
        return {
            noted(fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first section.")), firstNote),
            fixture::row(2, 3, QStringLiteral("Second section,\r\nin two lines.")),
            fixture::row(3, 4, QStringLiteral("Third section.")),
        };
    }

    // Writes the book and sets the page size before the window opens. Returns nullptr when the
    // book cannot be written; the test checks that with QVERIFY, which returns from the calling
    // function and so cannot be used in here, where a value is returned.
    frmMain *openMain(const QList<BookRow> &rows, int sectionsPerPage = 2)
    {
        if (!m_reader.writeBook(rows))
            return nullptr;
        m_reader.settings.DisplaySettings.SectionsPerPage = qint16(sectionsPerPage);
        return m_reader.open();
    }

    // A path in the output folder. With an empty name it is the folder itself, which is how init()
    // clears it and how the tests list what it holds.
    QString path(const QString &name) const { return m_reader.filePath(QStringLiteral("out/") + name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_reader.setUp());
        // A skip in initTestCase() passes over all the tests of the class, including the export
        // tests that print nothing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
    }

    void init()
    {
        // The fixture is started before the folder and the settings are touched. The folder is
        // then emptied and made anew, because several tests compare its complete list of files and
        // would trip over those of an earlier test.
        QVERIFY(m_reader.start());
        QDir(path(QString())).removeRecursively();
        QVERIFY(QDir().mkpath(path(QString())));
        // Set before a test opens its window, so the note pane starts out shown and one trigger of
        // its View item hides it.
        m_reader.settings.DisplaySettings.NoteVisible = VbTrue;
    }

    void cleanup() { m_reader.stop(); }

    // ---- Windows-1252 bytes ----

    void encodingWritesOneBytePerCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("plain text and line ends") << QStringLiteral("Ab 1\r\n") << QByteArray("Ab 1\r\n");
        QTest::addRow("accented letters")
            << QStringLiteral("Caf\u00e9 No\u00ebl \u00c5") << QByteArray("Caf\xe9 No\xebl \xc5");
        // The byte literals are split where the next character is A or b: those are hexadecimal
        // digits, and "\x93A" would be read as one longer escape.
        QTest::addRow("typographic quotes, dash, euro") << QStringLiteral("\u201cA\u201d \u2018b\u2019 \u2013 \u20ac")
                                                        << QByteArray("\x93"
                                                                      "A\x94 \x91"
                                                                      "b\x92 \x96 \x80");
        QTest::addRow("outside the code page") << QStringLiteral("a\u0416b\u4e2dc") << QByteArray("a?b?c");
        // In UTF-16 this character is a pair of surrogates, two code units. It must still give one
        // question mark, not two.
        QTest::addRow("outside, beyond the basic plane is one character")
            << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        QTest::addRow("control character kept") << QStringLiteral("a\u001ab")
                                                << QByteArray("a\x1a"
                                                              "b");
    }

    void encodingWritesOneBytePerCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ansifile::encode(text), bytes);
    }

    // ---- the sheet ----

    void sheetWrapsAtTheAreaWidthAndKeepsEmptyLines()
    {
        const QImage device = printerLikeImage();
        const QString words = QStringLiteral("unity ").repeated(60).trimmed();
        // The text mixes both line ends: "\r\n" after "Top" and for the empty line, and a bare
        // "\n" before "End". Each has to end a line without leaving a stray character in it.
        const SheetLayout sheet(QStringLiteral("Top\r\n\r\n") + words + QStringLiteral("\nEnd"), &device);
        QCOMPARE(sheet.sheetCount(), 1);
        // The area is given in twips, 1440 to the inch, and turned into dots. At 600 dpi, 105
        // twips are 43.75 dots, 11250 are 4687.5 and 8100 are 3375.
        QCOMPARE(sheet.textArea(),
                 QRectF(105 * 600 / 1440.0, 105 * 600 / 1440.0, 11250 * 600 / 1440.0, 8100 * 600 / 1440.0));

        const QStringList lines = sheet.printedLines(0);
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines.first(), QStringLiteral("Top"));
        QCOMPARE(lines.at(1), QString());
        QCOMPARE(lines.last(), QStringLiteral("End"));
        // Drops the three known lines, "Top" and the empty one in front and "End" behind, and
        // leaves the lines made from the long paragraph.
        const QStringList wrapped = lines.mid(2, lines.size() - 3);
        // Joining with nothing in between gives the paragraph back, so the blank at a break stays
        // at the end of the broken line and no character is lost or added.
        QCOMPARE(wrapped.join(QString()), words);
        // Making the font for the device measures it at 600 dpi; metrics of the plain font would
        // be in the screen's dots and could not be compared with the area.
        const QFontMetricsF metrics(QFont(SheetLayout::font(), &device));
        for (const QString &line : wrapped) {
            QVERIFY(line.endsWith(QLatin1Char(' ')) || line == wrapped.last()); // broken between words
            // Trimmed, since the blank that stays at a break takes no part in the fit and may hang
            // over the edge.
            QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= sheet.textArea().width());
        }
        // The other side of the rule: a line is broken no earlier than it must be, as the first
        // one would be too wide with one more word.
        QVERIFY(metrics.horizontalAdvance(wrapped.first() + QStringLiteral("unity")) > sheet.textArea().width());
    }

    void textTallerThanTheAreaGoesOnToFurtherSheets()
    {
        const QImage device = printerLikeImage();
        QStringList numbered;
        for (int i = 1; i <= 200; ++i)
            numbered.append(QStringLiteral("Line %1").arg(i));
        const SheetLayout sheet(numbered.join(QStringLiteral("\r\n")), &device);
        QVERIFY(sheet.sheetCount() > 2);
        // The one dot of tolerance in the two checks below allows for rounding. As an example,
        // with a line of 105 dots an area of 3375 dots holds 32 lines, 3360 dots, and a 33rd would
        // reach 3465; a sheet of 31 lines would fail the second check and one of 33 the first.
        const qreal lineHeight = QFontMetricsF(QFont(SheetLayout::font(), &device)).lineSpacing();
        QStringList printed;
        for (int i = 0; i < sheet.sheetCount(); ++i) {
            const QStringList lines = sheet.printedLines(i);
            // Only whole lines, and each sheet but the last filled to less than one line from the area's bottom.
            QVERIFY(lines.size() * lineHeight <= sheet.textArea().height() + 1);
            if (i + 1 < sheet.sheetCount())
                QVERIFY((lines.size() + 1) * lineHeight > sheet.textArea().height() - 1);
            printed += lines;
        }
        // All sheets together give the lines in order, with none dropped or repeated at a break.
        QCOMPARE(printed, numbered);
    }

    void emptyLinesAtASheetBreakAreLeftOut()
    {
        const QImage device = printerLikeImage();
        QStringList numbered;
        for (int i = 1; i <= 100; ++i)
            numbered.append(QStringLiteral("Line %1").arg(i));
        // Measures how many lines fill a sheet by laying out a hundred of them, so the test does
        // not depend on the font found on the machine.
        const qsizetype perSheet = SheetLayout(numbered.join(QStringLiteral("\r\n")), &device).printedLines(0).size();
        const QStringList first = numbered.mid(0, perSheet);
        const QStringList rest{QStringLiteral("Next"), QString(), QStringLiteral("After an empty line")};
        // The first sheet is exactly full, and the two empty lines fall on the break. They must
        // not push "Next" down on the second sheet, while the empty line further on, inside that
        // sheet, has to stay.
        const SheetLayout sheet((first + QStringList{QString(), QString()} + rest).join(QStringLiteral("\r\n")),
                                &device);
        QCOMPARE(sheet.sheetCount(), 2);
        QCOMPARE(sheet.printedLines(0), first);
        QCOMPARE(sheet.printedLines(1), rest);
    }

    void aListFillsTheWholeSheetAndNumbersIt_data()
    {
        QTest::addColumn<QRectF>("printable");
        QTest::addColumn<QRectF>("area");
        // A4 at 600 dpi is 4961 x 7016; 15 mm is 354 dots.
        const QRectF paper(0, 0, 4961, 7016);
        // The area is counted from the corner of the printable part, not of the paper. This
        // printer keeps 83 dots itself, so 354 - 83 = 271 more make up the 15 mm, and the area is
        // the paper less two margins: 4253 by 6308 dots.
        QTest::addRow("a printer that prints near the edge")
            << paper.adjusted(83, 83, -83, -83) << QRectF(354 - 83, 354 - 83, 4961 - 708, 7016 - 708);
        // Margins of 500 and 400 dots already exceed the 354 wanted, so nothing is added: the area
        // starts at 0 and covers the whole printable part, 3961 by 6216 dots.
        QTest::addRow("a printer that keeps a wider margin of its own")
            << paper.adjusted(500, 400, -500, -400) << QRectF(0, 0, 4961 - 1000, 7016 - 800);
    }

    void aListFillsTheWholeSheetAndNumbersIt()
    {
        QFETCH(QRectF, printable);
        QFETCH(QRectF, area);
        const QImage device = printerLikeImage();
        const QRectF paper(0, 0, 4961, 7016);
        // Rows of a list: a page, a tab and its text, every fifth one long enough to wrap.
        QStringList rows{QStringLiteral("Find All: \u201Chope\u201D"), QString()};
        // The repeat works on the text after the tab alone, so a long row still has one page
        // number and one tab. Rows 5, 10, 15 and so on get the text four times.
        for (int i = 1; i <= 150; ++i)
            rows.append(QStringLiteral("p. %1\t").arg(i)
                        + QStringLiteral("row %1 of the list, its words of hope ").arg(i).repeated(i % 5 ? 1 : 4));
        const SheetFormat format = SheetFormat::wholeSheet(&device, paper, printable);
        const SheetLayout sheet(rows.join(QStringLiteral("\r\n")), &device, format);
        // Compared to within a dot, because 15 mm is 354.33 dots at 600 dpi and the expected
        // values use the rounded 354.
        QVERIFY(qAbs(format.area.left() - area.left()) < 1 && qAbs(format.area.top() - area.top()) < 1);
        QVERIFY(qAbs(format.area.width() - area.width()) < 1 && qAbs(format.area.height() - area.height()) < 1);
        QVERIFY(!format.font.bold());
        QCOMPARE(format.font.pointSizeF(), 10.0);

        const QFontMetricsF metrics(QFont(format.font, &device));
        const qreal lineHeight = metrics.height();
        // A line and a half at the foot is kept free for the sheet number, so the rows may use
        // just the height above it.
        const qreal textHeight = format.area.height() - 1.5 * metrics.lineSpacing();
        QVERIFY(sheet.sheetCount() > 1);
        QStringList printed;
        for (int i = 0; i < sheet.sheetCount(); ++i) {
            QCOMPARE(sheet.sheetNumber(i), QStringLiteral("%1 / %2").arg(i + 1).arg(sheet.sheetCount()));
            const QStringList lines = sheet.printedLines(i);
            // Down to a line and a half above the area's foot, where the number stands.
            QVERIFY(lines.size() * lineHeight <= textHeight + 1);
            if (i + 1 < sheet.sheetCount())
                QVERIFY((lines.size() + 5) * lineHeight > textHeight);
            // A row starts every sheet after the first: none is torn over two.
            if (i > 0)
                QVERIFY2(lines.first().startsWith(QStringLiteral("p. ")), qPrintable(lines.first()));
            printed += lines;
        }
        // Compared without any line breaks, since a wrapped row comes back as several printed
        // lines. The equality shows that no row is lost, doubled or changed by the wrapping and
        // the sheet breaks.
        QCOMPARE(printed.join(QString()), rows.join(QString()));
        // The wrapped rows continue under their text, within the width that leaves.
        for (const QString &line : std::as_const(printed))
            if (!line.startsWith(QStringLiteral("p. ")) && !line.isEmpty() && !line.startsWith(QStringLiteral("Find")))
                QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= format.area.width() - format.hangingIndent);
        // The print window's sheets carry no number.
        QCOMPARE(SheetLayout(QStringLiteral("A page."), &device).sheetNumber(0), QString());
    }

    // ---- File > Print ----

    void printedPageCarriesItsTextAndSourceLine()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        parts::datMain(main)->nextButton()->click(); // page of section 2, on page 3, then section 3 on page 4
        const QString pdf = path(QStringLiteral("page.pdf"));
        // The answer stands in for the printer dialog: it points the printer at the PDF file and
        // accepts. It has to be queued before the menu item is triggered.
        m_reader.platform->printerAnswers.enqueue(printToPdf(pdf));
        parts::mnuFile(main, 0)->trigger();

        QVERIFY(m_reader.platform->messages.isEmpty());
        QCOMPARE(pageCount(pdf), 1);
        const QString text = poppler(QStringLiteral("pdftotext"), pdf);
        // The source line cites page 3, that of the first section printed, although the third
        // section is on page 4. The form feed is what pdftotext puts at the end of a sheet, so one
        // at the very end means one sheet.
        QCOMPARE(text, QStringLiteral("Second section,\nin two lines.\n\nThird section.\n\n\n\nThe Trevokan p.3\n\f"));

        const QString fonts = poppler(QStringLiteral("pdffonts"), pdf);
        QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
        const QString info = poppler(QStringLiteral("pdfinfo"), pdf);
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
        // Narrower than high means the sheet is upright.
        QVERIFY2(size.hasMatch() && size.captured(1).toDouble() < size.captured(2).toDouble(), qPrintable(info));

        // The text starts 105 twips (5.25 pt) in from the top left of the printable area, at full size.
        const QRectF printable = parts::cdlPrint(main)->printer()->pageLayout().paintRect(QPageLayout::Point);
        // With -bbox pdftotext gives each word's box in points from the top left of the sheet, the
        // unit and origin of the paint rectangle above, so the two can be compared directly.
        const QRegularExpressionMatch word =
            QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                                              "yMax=\"([\\d.]+)\">Second<"))
                .match(poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-bbox")}));
        QVERIFY(word.hasMatch());
        // 105 twips are 5.25 points, at 20 twips to the point. Half a point is allowed for the
        // rounding in the PDF.
        QVERIFY(qAbs(word.captured(1).toDouble() - (printable.left() + 5.25)) < 0.5);
        QVERIFY(qAbs(word.captured(2).toDouble() - (printable.top() + 5.25)) < 0.5);
        QVERIFY(qAbs(word.captured(3).toDouble() - word.captured(2).toDouble() - 12.6) < 0.5); // one line of 11.25 pt
    }

    void longPageGoesOnToFurtherSheetsWithTheSourceLineLast()
    {
        // Ten sections to a page put the whole book on one page of the reader, which is what makes
        // it run over several sheets.
        frmMain *main = openMain(tenLongSections(), 10);
        QVERIFY(main);
        const QString pdf = path(QStringLiteral("long.pdf"));
        m_reader.platform->printerAnswers.enqueue(printToPdf(pdf));
        parts::mnuFile(main, frmMain::FilePrint)->trigger();
        QVERIFY(m_reader.platform->messages.isEmpty());

        // Every word of the page, in order, then the source line, and nothing twice.
        const QStringList sheets = fixture::pdfSheets(pdf);
        QVERIFY2(sheets.size() >= 3, qPrintable(QString::number(sheets.size())));
        // Both sides are reduced to single blanks, because the printed text is broken at other
        // places than the text in the window and the sheets are joined with a blank.
        QCOMPARE(sheets.join(QLatin1Char(' ')).simplified(),
                 (parts::txtMain(main)->text() + QStringLiteral(" The Trevokan p.12")).simplified());
        // The source line belongs to the end of the page, not to the foot of each sheet, so no
        // sheet but the last may hold it.
        for (qsizetype i = 0; i + 1 < sheets.size(); ++i)
            QVERIFY2(!sheets[i].contains(QStringLiteral("Trevokan")), qPrintable(sheets[i]));
        QVERIFY(sheets.constLast().trimmed().endsWith(QStringLiteral("The Trevokan p.12")));

        // Each sheet in the same print area and font as the first: it starts at
        // the area's top left, its lines are 11.25 pt, and it ends above the
        // area's bottom, 8,100 twips (405 pt) below its top.
        const QString fonts = poppler(QStringLiteral("pdffonts"), pdf);
        QCOMPARE(fonts.trimmed().split(QLatin1Char('\n')).size(), 3); // the heading, its rule, one font
        QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
        const QRectF printable = parts::cdlPrint(main)->printer()->pageLayout().paintRect(QPageLayout::Point);
        const QList<QList<fixture::PdfWord>> words = fixture::pdfWords(pdf);
        QCOMPARE(words.size(), sheets.size());
        for (const QList<fixture::PdfWord> &sheet : words) {
            QVERIFY(!sheet.isEmpty());
            QVERIFY(qAbs(sheet.first().box.left() - (printable.left() + 5.25)) < 0.5);
            QVERIFY(qAbs(sheet.first().box.top() - (printable.top() + 5.25)) < 0.5);
            for (const fixture::PdfWord &word : sheet) {
                // The same height as on a one-sheet print. A page shrunk to fit would show here as
                // smaller words.
                QVERIFY2(qAbs(word.box.height() - 12.6) < 0.5, qPrintable(word.text));
                QVERIFY2(word.box.bottom() <= printable.top() + 5.25 + 405 + 0.5, qPrintable(word.text));
            }
        }
    }

    void copiesAreEachTheWholePage_data()
    {
        QTest::addColumn<bool>("longPage");
        QTest::addColumn<bool>("fromPreview");
        // The rows cross the two ways to print with a page of one sheet and a page of several, as
        // copies could go wrong in either.
        QTest::addRow("one sheet, File > Print") << false << false;
        QTest::addRow("several sheets, File > Print") << true << false;
        QTest::addRow("one sheet, the preview's Print") << false << true;
        QTest::addRow("several sheets, the preview's Print") << true << true;
    }

    void copiesAreEachTheWholePage()
    {
        QFETCH(bool, longPage);
        QFETCH(bool, fromPreview);
        frmMain *main = longPage ? openMain(tenLongSections(), 10) : openMain(bookRows());
        QVERIFY(main);
        // One copy is printed first and serves as the measure for the three that follow, so the
        // test needs no expected text of its own.
        const QString once = path(QStringLiteral("once.pdf"));
        m_reader.platform->printerAnswers.enqueue(printToPdf(once));
        parts::mnuFile(main, frmMain::FilePrint)->trigger();
        const QStringList sheets = fixture::pdfSheets(once);
        // Makes sure the book gives the case the row is named for; otherwise a row for several
        // sheets could pass with a single one.
        QCOMPARE(sheets.size() > 1, longPage);

        const QString copies = path(QStringLiteral("copies.pdf"));
        m_reader.platform->printerAnswers.enqueue(printToPdf(copies, 3));
        if (fromPreview) {
            // Stands for pressing Print in the preview. That opens the printer dialog in turn,
            // which takes the answer queued above.
            m_reader.platform->previewPrints.enqueue(true);
            parts::mnuFilePreview(main)->trigger();
            QCOMPARE(m_reader.platform->previews, 1);
        } else {
            parts::mnuFile(main, frmMain::FilePrint)->trigger();
        }
        // An emptied queue shows that the printer dialog was really asked.
        QVERIFY(m_reader.platform->printerAnswers.isEmpty());
        QVERIFY(m_reader.platform->messages.isEmpty());
        // The copies come one whole page after another: for sheets 1 2 3 the order is 1 2 3 1 2 3
        // 1 2 3, not 1 1 1 2 2 2 3 3 3.
        QCOMPARE(fixture::pdfSheets(copies), sheets + sheets + sheets);
    }

    void cancelInThePreviewsPrinterDialogPrintsNothing()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString pdf = path(QStringLiteral("cancelled.pdf"));
        // The file name is set even though the dialog is then cancelled, so that a print made in
        // spite of the cancel would leave a file to be found.
        m_reader.platform->printerAnswers.enqueue([pdf](QPrinter *printer) {
            printer->setOutputFileName(pdf);
            return false;
        });
        m_reader.platform->previewPrints.enqueue(true);
        parts::mnuFilePreview(main)->trigger();
        QVERIFY(m_reader.platform->printerAnswers.isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void threeCopiesGiveThreeSheets()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString pdf = path(QStringLiteral("copies.pdf"));
        m_reader.platform->printerAnswers.enqueue(printToPdf(pdf, 3));
        parts::mnuFile(main, 0)->trigger();
        QCOMPARE(pageCount(pdf), 3);
        // Each sheet ends in a form feed, so splitting three sheets gives four parts, the last one
        // empty. The loop looks at the first three.
        const QStringList sheets = poppler(QStringLiteral("pdftotext"), pdf).split(QLatin1Char('\f'));
        for (int i = 0; i < 3; ++i)
            QVERIFY(sheets.at(i).contains(QStringLiteral("The Trevokan p.3")));
    }

    void previewShowsTheSheetPrintGives()
    {
        if (!fixture::canReadPdf())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString printed = path(QStringLiteral("printed.pdf"));
        const QString previewed = path(QStringLiteral("previewed.pdf"));
        m_reader.platform->printerAnswers.enqueue(fixture::printToPdf(printed));
        parts::mnuFile(main, frmMain::FilePrint)->trigger();
        // Has the preview's sheets painted into a PDF file, so that they can be read back in the
        // same way as a printed one.
        m_reader.platform->previewFiles.enqueue(previewed);
        parts::mnuFilePreview(main)->trigger();

        QCOMPARE(m_reader.platform->previews, 1);
        const QStringList sheets = fixture::pdfSheets(previewed);
        QCOMPARE(sheets.size(), 1);
        // The page printed by File > Print is the measure: the preview must give the same text on
        // the same sheets.
        QCOMPARE(sheets, fixture::pdfSheets(printed));
        QVERIFY(sheets[0].contains(QStringLiteral("The Trevokan p.3")));
        // It stands right after Print in the File menu.
        const QList<QAction *> items = parts::mnuMain(main, frmMain::FileMenu)->actions();
        QCOMPARE(items.indexOf(parts::mnuFilePreview(main)),
                 items.indexOf(parts::mnuFile(main, frmMain::FilePrint)) + 1);
    }

    void thePrinterDialogNeverProposesAFileThatExists_data()
    {
        QTest::addColumn<QString>("printedTo");
        QTest::addColumn<QStringList>("thereNow");
        QTest::addColumn<QString>("proposed");
        QTest::addRow("the last file, gone since") << "page.pdf" << QStringList() << "page.pdf";
        // The number goes before the extension, and counting starts at 2.
        QTest::addRow("the last file, there") << "page.pdf" << QStringList{"page.pdf"} << "page-2.pdf";
        // Counting goes on from the number in the name and takes the first free one: page-2 is
        // there and page-3 is not, so the later page-4 does not matter.
        QTest::addRow("the next of a row")
            << "page-2.pdf" << QStringList{"page.pdf", "page-2.pdf", "page-4.pdf"} << "page-3.pdf";
        // The "-01" of the date is part of the name and is not counted up to "-02"; a new "-2" is
        // added behind it.
        QTest::addRow("a number of the name's own")
            << "notes-2026-05-01.pdf" << QStringList{"notes-2026-05-01.pdf"} << "notes-2026-05-01-2.pdf";
        QTest::addRow("a name without its kind") << "page" << QStringList{"page"} << "page-2";
        QTest::addRow("a printer, not a file") << "" << QStringList() << "";
    }

    void thePrinterDialogNeverProposesAFileThatExists()
    {
        QFETCH(QString, printedTo);
        QFETCH(QStringList, thereNow);
        QFETCH(QString, proposed);
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        // The first dialog only sets the output and is then cancelled, so nothing is printed. The
        // name stays with the printer all the same, and the second dialog starts from it.
        m_reader.platform->printerAnswers.enqueue([this, printedTo](QPrinter *printer) {
            printer->setOutputFormat(printedTo.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
            printer->setOutputFileName(printedTo.isEmpty() ? QString() : path(printedTo));
            return false;
        });
        parts::mnuFile(main, frmMain::FilePrint)->trigger();
        for (const QString &name : thereNow)
            QVERIFY(fixture::writeFile(path(name), "an earlier printout"));

        // Tells a dialog that never came up apart from one that offered an empty name, which is
        // the right result for a real printer.
        QString offered = QStringLiteral("(no dialog)");
        m_reader.platform->printerAnswers.enqueue([&offered](QPrinter *printer) {
            offered = printer->outputFileName();
            return false;
        });
        parts::mnuFile(main, frmMain::FilePrint)->trigger();
        // The empty name is handled apart, because path() of it would give the output folder and
        // not an empty string.
        QCOMPARE(offered, proposed.isEmpty() ? QString() : path(proposed));
        // Choosing a proposal must not touch the files already there.
        for (const QString &name : thereNow)
            QCOMPARE(fixture::readFile(path(name)), QByteArray("an earlier printout"));
    }

    void theDesktopsPrinterDialogProposesNoFileThatExists()
    {
        // The desktop's own dialog, looked at once it is up, then closed.
        const QString earlier = path(QStringLiteral("earlier.pdf"));
        QVERIFY(fixture::writeFile(earlier, "an earlier printout"));
        // This test uses a printer of its own and the real QtPlatform, not the scripted one, so
        // that Qt's own dialog comes up.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(earlier);
        QString offered = QStringLiteral("(no dialog)");
        // printerDialog() does not return until the dialog is closed. The timer fires inside the
        // dialog's own event loop, reads the proposed name and rejects the dialog, without which
        // the test would wait for a user.
        QTimer::singleShot(0, this, [&offered] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            // Looks the field up by its object name inside Qt's dialog. If it is not found,
            // offered keeps its first value and the comparison at the end fails.
            if (const auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                offered = file->text();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!QtPlatform().printerDialog(nullptr, &printer));
        QCOMPARE(offered, path(QStringLiteral("earlier-2.pdf")));
    }

    void cancelInThePrinterDialogPrintsNothing()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString pdf = path(QStringLiteral("cancelled.pdf"));
        m_reader.platform->printerAnswers.enqueue([pdf](QPrinter *printer) {
            printer->setOutputFileName(pdf);
            return false;
        });
        parts::mnuFile(main, 0)->trigger();
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void printerThatCannotStartIsReported()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        // A plain file used as a folder makes the path impossible to open for root too, whereas a
        // folder without write permission would not stop root.
        const QString notAFolder = path(QStringLiteral("plain-file"));
        QVERIFY(fixture::writeFile(notAFolder, "x"));
        const QString pdf = notAFolder + QStringLiteral("/page.pdf");
        m_reader.platform->printerAnswers.enqueue(printToPdf(pdf));
        parts::mnuFile(main, 0)->trigger();

        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QCOMPARE(message.caption, AppTitle);
        QVERIFY2(message.text.startsWith(QStringLiteral("Unable to print to ") + pdf + QStringLiteral(":\r\n\r\n")),
                 qPrintable(message.text));
        // Longer than the fixed words and the path together, so a reason must follow them. Its
        // wording is left open.
        QVERIFY(message.text.size() > QStringLiteral("Unable to print to :\r\n\r\n").size() + pdf.size());
        QCOMPARE(fixture::readFile(notAFolder), QByteArray("x"));
    }

    // ---- File > Export to Text File ----

    void exportWritesCaptionPageAndNote_data()
    {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<bool>("hideNotePane");
        QTest::addColumn<QByteArray>("ending");
        // What follows the last section when no note is written: two line ends in place of the
        // "Your Note:" part.
        const QByteArray noNote = CrLf + CrLf;
        QTest::addRow("no note") << std::optional<QString>() << false << noNote;
        QTest::addRow("empty note") << std::optional<QString>(QString()) << false << noNote;
        QTest::addRow("note of one blank") << std::optional<QString>(QStringLiteral(" ")) << false << noNote;
        // A note counts from two characters on. "x" is left out just like an empty note, while
        // "xy" in the next row is written.
        QTest::addRow("note of one character") << std::optional<QString>(QStringLiteral("x")) << false << noNote;
        QTest::addRow("note of two characters")
            << std::optional<QString>(QStringLiteral("xy")) << false << CrLf + "Your Note:" + CrLf + "xy" + CrLf;
        // The note's own line ends are kept as they are and one more follows, so the file ends in
        // two.
        QTest::addRow("note with its own line breaks")
            << std::optional<QString>(QStringLiteral("first\r\nsecond\r\n")) << false
            << CrLf + "Your Note:" + CrLf + "first\r\nsecond\r\n" + CrLf;
        // Hiding the pane changes the window only: the note is exported all the same.
        QTest::addRow("note pane hidden")
            << std::optional<QString>(QStringLiteral("kept")) << true << CrLf + "Your Note:" + CrLf + "kept" + CrLf;
    }

    void exportWritesCaptionPageAndNote()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(bool, hideNotePane);
        QFETCH(QByteArray, ending);
        frmMain *main = openMain(bookRows(note));
        QVERIFY(main);
        if (hideNotePane)
            parts::mnuView(main, 2)->trigger();
        const QString file = path(QStringLiteral("page.txt"));
        m_reader.platform->saveFileAnswers.enqueue(file);
        parts::mnuFile(main, 2)->trigger();

        QCOMPARE(m_reader.platform->saveFileTitles, QStringList{QStringLiteral("Save current page as text")});
        QCOMPARE(m_reader.platform->saveFileFilters, QStringList{QStringLiteral("Text File (*.txt)|*.txt")});
        QVERIFY(m_reader.platform->messages.isEmpty());
        // The caption has two blanks before the page numbers. Each section is followed by an empty
        // line, the last one too, so the ending begins after "\r\n\r\n".
        const QByteArray expected = "The Trevokan - Section: Part One  pp.3-4" + CrLf + CrLf
            + "The first section.\r\n\r\nSecond section,\r\nin two lines.\r\n\r\n" + ending;
        QCOMPARE(fixture::readFile(file), expected);
    }

    void exportWritesSingleBytesAndQuestionMarks()
    {
        frmMain *main = openMain(
            {fixture::row(1, 7, QStringLiteral("Caf\u00e9 \u201cNo\u00ebl\u201d \u2013 \u0416\U0001F600 end"))}, 1);
        QVERIFY(main);
        const QString file = path(QStringLiteral("accents.txt"));
        m_reader.platform->saveFileAnswers.enqueue(file);
        parts::mnuFile(main, 2)->trigger();
        // Without a chapter the caption is the title, two blanks and the page. The two characters
        // outside the code page give one question mark each, and the four line ends are the empty
        // line after the section and the two for a missing note.
        QCOMPARE(fixture::readFile(file),
                 QByteArray("The Trevokan  p.7\r\n\r\nCaf\xe9 \x93No\xebl\x94 \x96 ?? end\r\n\r\n\r\n\r\n"));
    }

    void exportOfATruncatedPageHoldsTheWarning()
    {
        const QString longBody = QStringLiteral("abcdefghij").repeated(2000); // 20,000 characters
        // Two bodies of 20,000 characters and the empty line between them come to 40,004
        // characters, more than a page may hold.
        frmMain *main = openMain({fixture::row(1, 3, longBody), fixture::row(2, 4, longBody)});
        QVERIFY(main);
        const QString file = path(QStringLiteral("long.txt"));
        m_reader.platform->saveFileAnswers.enqueue(file);
        parts::mnuFile(main, 2)->trigger();

        const QByteArray bytes = fixture::readFile(file);
        const QByteArray start = "The Trevokan  pp.3-4\r\n\r\n";
        QVERIFY(bytes.startsWith(start));
        // Cuts off the caption in front and, behind, the four bytes of the two line ends that
        // stand for a missing note. What remains is the page with its warning.
        const QByteArray page = bytes.mid(start.size(), bytes.size() - start.size() - 4);
        QCOMPARE(page.left(PageTextLimit),
                 (longBody + QStringLiteral("\r\n\r\n") + longBody).left(PageTextLimit).toLatin1());
        // The warning comes on top of the limit: the page keeps its full PageTextLimit characters
        // and the warning starts right after them.
        QCOMPARE(page.mid(PageTextLimit), TruncationWarning.toLatin1());
        QVERIFY(TruncationWarning.startsWith(QStringLiteral("\r\n\r\n-----------------\r\nWARNING: You requested")));
        QVERIFY(bytes.endsWith("characters.\r\n\r\n"));
    }

    void exportUsesTheNameExactlyAsChosen()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString file = path(QStringLiteral("page without extension"));
        m_reader.platform->saveFileAnswers.enqueue(file);
        parts::mnuFile(main, 2)->trigger();
        QVERIFY(QFile::exists(file));
        // The complete list of files shows that no ".txt" was added to the name, although the
        // dialog's filter asks for it, and that no second file was left beside it.
        QCOMPARE(QDir(path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("page without extension")});
    }

    void exportAsksBeforeOverwriting_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::addRow("Yes replaces the whole file") << MsgAnswer::Yes << true;
        QTest::addRow("No leaves it as it was") << MsgAnswer::No << false;
    }

    void exportAsksBeforeOverwriting()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString file = path(QStringLiteral("existing.txt"));
        // 45 bytes forty times are 1,800, far more than the new page. If the export wrote over the
        // start without shortening the file, "older" would still be found in it.
        const QByteArray old = QByteArray("an older and much longer text than the page\r\n").repeated(40);
        QVERIFY(fixture::writeFile(file, old));
        m_reader.platform->saveFileAnswers.enqueue(file);
        m_reader.platform->answers.enqueue(answer);
        parts::mnuFile(main, 2)->trigger();

        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].text, QStringLiteral("File Exists. Overwrite it?"));
        QCOMPARE(m_reader.platform->messages[0].style, 36);
        QCOMPARE(m_reader.platform->messages[0].caption, AppTitle);
        const QByteArray bytes = fixture::readFile(file);
        if (replaced)
            QVERIFY(bytes.startsWith("The Trevokan - Section: Part One  pp.3-4\r\n") && !bytes.contains("older"));
        else
            QCOMPARE(bytes, old);
    }

    void cancelInTheSaveDialogWritesNothing()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        parts::mnuFile(main, 2)->trigger(); // no answer queued: the dialog is cancelled
        // One recorded title shows that the dialog was opened, so the empty folder comes from the
        // cancel and not from a menu item that did nothing.
        QCOMPARE(m_reader.platform->saveFileTitles.size(), 1);
        QVERIFY(m_reader.platform->messages.isEmpty());
        QVERIFY(QDir(path(QString())).isEmpty());
    }

    void exportToAPathThatCannotBeWrittenIsReported()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        const QString notAFolder = path(QStringLiteral("plain-file"));
        QVERIFY(fixture::writeFile(notAFolder, "x"));
        const QString file = notAFolder + QStringLiteral("/page.txt");
        // The chosen path leads through a plain file, so it cannot be created whoever runs the
        // test.
        m_reader.platform->saveFileAnswers.enqueue(file);
        parts::mnuFile(main, 2)->trigger();

        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QCOMPARE(message.caption, AppTitle);
        QVERIFY2(message.text.startsWith(QStringLiteral("The file could not be saved:\r\n\r\n") + file
                                         + QStringLiteral("\r\n\r\n")),
                 qPrintable(message.text));
        // The folder holds just the file the test put there, so the failed export leaves no
        // partial or temporary file behind.
        QCOMPARE(QDir(path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("plain-file")});
        QCOMPARE(fixture::readFile(notAFolder), QByteArray("x"));
    }

    void exportOverSomethingThatIsNoRegularFileIsRefused()
    {
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        // A named pipe stands for any special file (a device, as root, would be replaced the same way).
        const QString pipe = path(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        m_reader.platform->saveFileAnswers.enqueue(pipe);
        parts::mnuFile(main, 2)->trigger();

        // A single message means the pipe is refused outright, without the question about
        // overwriting that a regular file would bring.
        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QVERIFY2(message.text.contains(QStringLiteral("not to a regular file")), qPrintable(message.text));
        // The pipe is still there and still no regular file, so the export has not put a file of
        // its own in its place.
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }

    void failedWriteLeavesTheOldFileIntact()
    {
        frmMain *main = openMain(bookRows(QStringLiteral("A note long enough to pass the limit.")));
        QVERIFY(main);
        const QString file = path(QStringLiteral("existing.txt"));
        const QByteArray old("old content\r\n");
        QVERIFY(fixture::writeFile(file, old));
        m_reader.platform->saveFileAnswers.enqueue(file);
        {
            // The limit holds for the whole process, so it is confined to this block and lifted
            // before the results are read. The page and its note come to more than 64 bytes, so
            // the export cannot be written completely.
            FileSizeLimit limit(64);
            if (!limit.ok())
                QSKIP("the file size limit cannot be lowered here");
            parts::mnuFile(main, 2)->trigger();
        }
        // No answer was queued for the question, yet the failure that follows shows that the
        // export went on to write.
        QCOMPARE(m_reader.platform->messages.size(), 2); // the overwrite question, then the failure
        const ScriptedPlatform::Message message = m_reader.platform->messages.at(1);
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QCOMPARE(message.caption, AppTitle);
        QVERIFY2(message.text.contains(file), qPrintable(message.text));
        // The old text is whole, so a failed export must not have emptied or begun to overwrite
        // the file the user chose to replace.
        QCOMPARE(fixture::readFile(file), old);
        QCOMPARE(QDir(path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("existing.txt")});
    }

    void fileMenuItemsAreAvailable()
    {
        // The two entries checked are those the tests above trigger by number: 0 prints and 2
        // exports.
        frmMain *main = openMain(bookRows());
        QVERIFY(main);
        QVERIFY(parts::mnuFile(main, 0)->isEnabled());
        QCOMPARE(parts::mnuFile(main, 0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QVERIFY(parts::mnuFile(main, 2)->isEnabled());
        QCOMPARE(parts::mnuFile(main, 2)->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    }
};

// Provides main(), which creates the QApplication the windows need and runs the private slots as
// tests. The moc file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestOutput)
#include "tst_output.moc"
