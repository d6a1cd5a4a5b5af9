// The main window's look in the platform's own style: the frames around its
// groups of controls, and the arrow that opens the menus a narrow window
// cannot show, which the stock style takes from its image files.
#include "app/interfacefont.h"
#include "reader/frmmain.h"
#include "support/fixturebook.h"
#include "support/readerfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

/// Pixels along a line of the image whose colour is not the background's.
int marked(const QImage &image, QPoint from, QPoint step, int count, QColor background)
{
    // Counts along a straight run of count pixels, moving by step each time; a count of zero looks
    // at none. The caller keeps the run inside the image.
    int found = 0;
    for (QPoint at = from; count-- > 0; at += step) {
        // The differences of the three channels are added up, and small shifts in shade are
        // ignored. Against a background of 240, 240, 240 a pixel of 237 in each channel differs by
        // 9 and is not counted, while 236 gives 12 and is.
        const QColor pixel = image.pixelColor(at);
        if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                + std::abs(pixel.blue() - background.blue())
            >= 12)
            ++found;
    }
    return found;
}

} // namespace

// One open reader window serves the tests here, so a test that changes it has to put it back.
class tst_programlook : public QObject {
    Q_OBJECT

    ReaderFixture m_reader;

private Q_SLOTS:
    void initTestCase()
    {
        useInterfaceFont();
        QVERIFY(m_reader.setUp());
        QVERIFY(m_reader.start({fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("First words."))}));
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowExposed(m_reader.main.get()));
    }

    void cleanupTestCase() { m_reader.stop(); }

    void everyGroupHasItsFrame_data()
    {
        QTest::addColumn<QString>("group");
        for (const char *group : {"famTextToLookFor", "famMove", "famQuery", "famGoTo"})
            QTest::addRow("%s", group) << QString::fromLatin1(group);
    }

    void everyGroupHasItsFrame()
    {
        QFETCH(QString, group);
        // Looked up by object name; a group renamed in the window gives null and fails here.
        auto *box = m_reader.main->findChild<QGroupBox *>(group);
        QVERIFY(box);
        const QImage image = box->grab().toImage();
        const QColor background = box->palette().color(QPalette::Window);
        // The frame's left and bottom edges, below the half where the title stands.
        const int top = image.height() / 2;
        // Leaves out the corners. An image 200 wide and 100 high gives top 50, height 47 and width
        // 194: rows 50 to 96 and columns 3 to 196.
        const int height = image.height() - top - 3;
        const int width = image.width() - 6;
        // A style may draw the line a pixel or two inside the edge, so the best of the three
        // outermost columns counts, and likewise of the three lowest rows.
        int left = 0;
        for (int x = 0; x < 3; ++x)
            left = std::max(left, marked(image, QPoint(x, top), QPoint(0, 1), height, background));
        int bottom = 0;
        for (int y = image.height() - 3; y < image.height(); ++y)
            bottom = std::max(bottom, marked(image, QPoint(3, y), QPoint(1, 0), width, background));
        // Over nine tenths must be marked: for a height of 47 the limit is 42, so 43 pixels pass.
        QVERIFY2(left > height * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2 pixels of the left edge").arg(left).arg(height)));
        QVERIFY2(bottom > width * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2 pixels of the bottom edge").arg(bottom).arg(width)));
    }

    void aNarrowWindowShowsTheArrowToItsMenus()
    {
        frmMain *main = m_reader.main.get();
        const QSize wide = main->size();
        // Too narrow for the menus, which makes the menu bar offer its extension button.
        main->resize(160, wide.height());
        // The object name is the one Qt itself gives that button.
        auto *arrow = main->menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(arrow);
        QTRY_VERIFY(arrow->isVisible());
        const QImage image = arrow->grab().toImage();
        const QColor background = arrow->palette().color(QPalette::Button);
        int drawn = 0;
        // Goes through the image row by row. A button that is shown without its arrow image would
        // leave next to nothing to count.
        for (int y = 0; y < image.height(); ++y)
            drawn += marked(image, QPoint(0, y), QPoint(1, 0), image.width(), background);
        QVERIFY2(drawn >= 10, qPrintable(QStringLiteral("%1 pixels of the arrow drawn").arg(drawn)));
        // Gives the shared window its former size back.
        main->resize(wide);
    }
};

QTEST_MAIN(tst_programlook)
#include "tst_programlook.moc"
