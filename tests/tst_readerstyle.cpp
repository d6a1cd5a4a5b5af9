// The program's style draws what the stock style would read from image files,
// so that showing the main window never loads an image-format plugin.
#include "app/readerstyle.h"
#include "app/textbox.h"
#include "reader/frmmain.h"
#include "support/fixturebook.h"
#include "support/readerfixture.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Looks for a mapped library whose path holds /imageformats/, the directory where Qt keeps these
// plugins. /proc/self/maps is the Linux list of what this process has mapped, so the answer covers
// a load by whatever route.
bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// Gives the style to the box and again to the radio button, because QWidget::setStyle doesn't
// reach child widgets.
QImage renderedGroupBox(QStyle *style)
{
    QGroupBox box(QStringLiteral("Text to look for"));
    box.setStyle(style);
    auto *layout = new QVBoxLayout(&box);
    auto *option = new QRadioButton(QStringLiteral("Forward"));
    option->setStyle(style);
    layout->addWidget(option);
    box.resize(200, 90);
    QImage image(box.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so both renderings need the same ground before they
    // can be compared.
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

} // namespace

class tst_readerstyle : public QObject {
    Q_OBJECT

    ReaderFixture m_reader;

private Q_SLOTS:
    void initTestCase()
    {
        // Set before a window exists, so that the main window is built with this style;
        // QApplication takes ownership.
        QApplication::setStyle(new ReaderStyle);
        QVERIFY(m_reader.setUp());
    }

    void theMainWindowShowsWithoutImagePlugins()
    {
        // Checked before the start, so that a plugin found at the end can only have come from
        // showing the window.
        QVERIFY(!imagePluginLoaded());
        QVERIFY(m_reader.start({fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("First words."))}));
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // grab() paints the whole window, so the style's drawing code has run before the second
        // check.
        main->grab();
        QVERIFY(!main->txtMain->text().isEmpty());
        QVERIFY(!imagePluginLoaded());
        m_reader.stop();
    }

    void drawnPiecesLookLikeTheStockOnes()
    {
        const std::unique_ptr<QStyle> stock(QStyleFactory::create(QStringLiteral("Fusion")));
        ReaderStyle drawn;
        const QImage expected = renderedGroupBox(stock.get());
        const QImage actual = renderedGroupBox(&drawn);
        QCOMPARE(actual.size(), expected.size());
        // Keeps the largest difference in a single colour channel. Channels of 200 and 210 in one
        // pixel raise it to 10, and smaller differences elsewhere don't add up.
        int worst = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                const QRgb e = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                  std::abs(qBlue(a) - qBlue(e))});
            }
        // Only the rounded corners may differ a little, drawn rather than copied.
        QVERIFY2(worst <= 16, qPrintable(QStringLiteral("largest difference %1").arg(worst)));

        for (const auto icon : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
            QVERIFY(!drawn.standardIcon(icon).pixmap(16, 16).isNull());
    }
};

QTEST_MAIN(tst_readerstyle)
#include "tst_readerstyle.moc"
