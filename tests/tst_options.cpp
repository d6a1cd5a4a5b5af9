// The options dialog, the about box and the help menu.
#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/textbox.h"
#include "options/frmabout.h"
#include "options/frmoptions.h"
#include "reader/frmmain.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// Opens the options dialog and the about box from the menus of a running main window and checks
// what they leave behind: the stored display settings, the page, the menu marks and whether the
// dialog is gone. Font and colour choices come from answers queued on the scripted platform before
// a button is clicked. Both dialogs close when another window is activated, so the order in which
// windows get the focus matters here.
class TestOptions : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;
    QList<BookRow> m_rows;

    // Waits until the dialog really holds the focus, since a later switch to another window is one
    // of the ways to close it and must be a real change. Returns null when the dialog is missing
    // or does not get the focus in time, so callers check the result.
    frmoptions *openOptions()
    {
        parts::mnuTools(m_reader.main.get(), 1)->trigger();
        auto *dialog = m_reader.main->findChild<frmoptions *>(QStringLiteral("frmoptions"));
        if (dialog) {
            dialog->activateWindow();
            if (!QTest::qWaitFor([dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }))
                return nullptr;
        }
        return dialog;
    }

    /// Chooses a 20-point bold italic sans face and red on yellow in the dialog.
    void chooseFontAndColours(frmoptions *dialog)
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(20);
        font.setBold(true);
        font.setItalic(true);
        // The answers must be queued before the clicks that use them, and the two colours in click
        // order: red goes to cmdColor, yellow to cmdBackColor.
        m_reader.platform->fontAnswers.enqueue(font);
        m_reader.platform->colorAnswers.enqueue(QColor(255, 0, 0));
        m_reader.platform->colorAnswers.enqueue(QColor(255, 255, 0));
        dialog->cmdChangeFont->click();
        dialog->cmdColor->click();
        dialog->cmdBackColor->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_reader.setUp());
        for (int i = 1; i <= 12; ++i)
            m_rows.append(fixture::row(i, 2 + i, QStringLiteral("Section %1.").arg(i)));
    }

    void init()
    {
        QVERIFY(m_reader.start(m_rows));
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowExposed(m_reader.main.get()));
    }

    void cleanup() { m_reader.stop(); }

    void leavingWithoutOkChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Cancel") << "cancel";
        QTest::addRow("Esc") << "escape";
        QTest::addRow("a click into the main window") << "main";
    }

    void leavingWithoutOkChangesNothing()
    {
        QFETCH(QString, how);
        // A copy, not a reference, so that it keeps the old values even if the dialog were to
        // change the settings.
        const DisplaySettingsRecord before = m_reader.settings.DisplaySettings;
        const QFont pageFont = parts::txtMain(m_reader.main.get())->font();
        frmoptions *dialog = openOptions();
        QVERIFY(dialog);
        dialog->cboParagraphsPerPage->setCurrentIndex(6);
        chooseFontAndColours(dialog);
        // Shows that the choice did reach the dialog; otherwise unchanged settings at the end
        // would prove nothing.
        QCOMPARE(dialog->txtSample->font().pointSize(), 20);

        if (how == QLatin1String("cancel"))
            dialog->cmdOptions[1]->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            m_reader.main->activateWindow();
        // The dialog leaves the object tree when it is deleted, which can come after the click or
        // key press returns, so the check retries.
        QTRY_VERIFY(!m_reader.main->findChild<frmoptions *>(QStringLiteral("frmoptions")));
        QCOMPARE(m_reader.settings.DisplaySettings, before);
        QCOMPARE(parts::txtMain(m_reader.main.get())->font(), pageFont);
        // A blank line follows each section, so four separators mean that the page still holds
        // four sections, not the seven chosen with index 6.
        QCOMPARE(parts::txtMain(m_reader.main.get())->text().count(QStringLiteral("\r\n\r\n")), 4);
    }

    void okAppliesTheChoice()
    {
        parts::mnuFont(m_reader.main.get(), 0)->trigger(); // Small, 10 points
        frmoptions *dialog = openOptions();
        QVERIFY(dialog);
        const QFont sampleFont = dialog->txtSample->font();
        dialog->cboParagraphsPerPage->setCurrentIndex(6);
        // Choosing a count leaves the sample as it was.
        QCOMPARE(dialog->txtSample->font(), sampleFont);
        chooseFontAndColours(dialog);
        // The font dialog was offered the size set through the menu before the options dialog
        // opened.
        QCOMPARE(m_reader.platform->fontPresets.constFirst().pointSize(), 10);
        dialog->cmdOptions[0]->click();
        QTRY_VERIFY(!m_reader.main->findChild<frmoptions *>(QStringLiteral("frmoptions")));

        const DisplaySettingsRecord &s = m_reader.settings.DisplaySettings;
        QCOMPARE(s.SectionsPerPage, 7);
        QCOMPARE(s.FontSize, 20);
        QCOMPARE(s.FontBold, VbTrue);
        QCOMPARE(s.FontItalic, VbTrue);
        // Colours are stored with red in the lowest byte: pure red is 255, and yellow is 255 + 255
        // * 256 = 65535.
        QCOMPARE(s.ForeColor, 255);
        QCOMPARE(s.BackColor, 65535);
        QCOMPARE(parts::txtMain(m_reader.main.get())->text().count(QStringLiteral("\r\n\r\n")), 7);
        QCOMPARE(parts::txtNote(m_reader.main.get())->font().pointSize(), 20);
        QCOMPARE(parts::txtMain(m_reader.main.get())->palette().color(QPalette::Base), QColor(255, 255, 0));
        // The item's index is its section count, so of the ten marks just the one for 7 is set.
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(parts::mnuPara(m_reader.main.get(), i)->isChecked(), i == 7);
        // The Font Size marks are left as they were.
        QVERIFY(parts::mnuFont(m_reader.main.get(), 0)->isChecked());
    }

    // Applying a font from the dialog does not touch the menu marks, even when the size equals
    // that of an item. The settings are read right after the click, so OK has to store them before
    // it returns.
    void okWithASizeOfAFontSizeItemLeavesItsMarkAlone()
    {
        frmoptions *dialog = openOptions();
        QVERIFY(dialog);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSize(14); // the size of "Medium"
        m_reader.platform->fontAnswers.enqueue(font);
        dialog->cmdChangeFont->click();
        dialog->cmdOptions[0]->click();
        QCOMPARE(m_reader.settings.DisplaySettings.FontSize, 14);
        for (const QAction *item : parts::mnuFont(m_reader.main.get()))
            QVERIFY(!item->isChecked());
    }

    // A half goes to the even neighbour: 10.5 to 10, where rounding up would give 11, and 11.5 to
    // 12, where cutting off would give 11. Other fractions go to the nearest whole size.
    void fontSizeIsRoundedHalfToEven_data()
    {
        QTest::addColumn<double>("chosen");
        QTest::addColumn<int>("stored");
        QTest::addRow("10.5") << 10.5 << 10;
        QTest::addRow("11.5") << 11.5 << 12;
        QTest::addRow("12.25") << 12.25 << 12;
        QTest::addRow("12.75") << 12.75 << 13;
        QTest::addRow("whole") << 9.0 << 9;
    }

    void fontSizeIsRoundedHalfToEven()
    {
        QFETCH(double, chosen);
        QFETCH(int, stored);
        frmoptions *dialog = openOptions();
        QVERIFY(dialog);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSizeF(chosen);
        m_reader.platform->fontAnswers.enqueue(font);
        dialog->cmdChangeFont->click();
        // The rounding happens when the font is taken into the working settings, before OK, so the
        // dialog can be cancelled afterwards.
        QCOMPARE(int(dialog->WorkingSettings.FontSize), stored);
        dialog->cmdOptions[1]->click();
    }

    void cancelledFontDialogKeepsTheWorkingSettings()
    {
        frmoptions *dialog = openOptions();
        QVERIFY(dialog);
        const DisplaySettingsRecord before = dialog->WorkingSettings;
        dialog->cmdChangeFont->click(); // no answer queued: cancelled
        dialog->cmdColor->click();
        QCOMPARE(dialog->WorkingSettings, before);
        // The text colour in the working settings, white, was offered as the preset, although the
        // choice was then cancelled.
        QCOMPARE(m_reader.platform->colorPresets.constFirst(), QColor(255, 255, 255));
        dialog->cmdOptions[1]->click();
    }

    void aboutBoxClosesWhenTheReaderIsActivatedAndReopensCentred()
    {
        parts::mnuHelp(m_reader.main.get(), 2)->trigger();
        auto *about = m_reader.main->findChild<frmAbout *>(QStringLiteral("frmAbout"));
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about->lblTitle->text(), QStringLiteral("The Trevokan: Study Tool"));
        QCOMPARE(about->lblTitle->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(about->lblTitle->font().pointSizeF(), 15.75);
        QCOMPARE(about->lblTitle->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        about->activateWindow();
        // The box must be the active window first, or activating the main window might be no
        // change and close nothing.
        QTRY_COMPARE(QGuiApplication::focusWindow(), about->windowHandle());
        m_reader.main->activateWindow();
        QTRY_VERIFY(!m_reader.main->findChild<frmAbout *>(QStringLiteral("frmAbout")));

        parts::mnuHelp(m_reader.main.get(), 2)->trigger();
        // The old pointer dangles once the first box is deleted, so the new box has to be looked
        // up again.
        about = m_reader.main->findChild<frmAbout *>(QStringLiteral("frmAbout"));
        QVERIFY(about);
        const QRect screen = about->screen()->geometry();
        const QPoint centre = about->frameGeometry().center();
        // QRect::center() rounds to whole pixels, so the centres may differ slightly; up to two
        // pixels are accepted.
        QVERIFY(qAbs(centre.x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(centre.y() - screen.center().y()) <= 2);
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_VERIFY(!m_reader.main->findChild<frmAbout *>(QStringLiteral("frmAbout")));
    }

    void optionsAndAboutCloseWhenAWindowThatComesBackIsActivated_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("other");
        // Two dialogs times three windows give six rows, each named after its pair.
        for (const char *dialog : {"frmoptions", "frmAbout"})
            for (const char *other : {"frmGoto", "frmHeaders", "frmQuery"})
                QTest::addRow("%s, then %s", dialog, other)
                    << QString::fromLatin1(dialog) << QString::fromLatin1(other);
    }

    void optionsAndAboutCloseWhenAWindowThatComesBackIsActivated()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, other);
        frmMain *main = m_reader.main.get();
        // The go-to, headers and query windows open first and stay open in the background.
        if (other == QLatin1String("frmGoto"))
            parts::mnuTools(main, 4)->trigger();
        else if (other == QLatin1String("frmHeaders"))
            parts::mnuView(main, 1)->trigger();
        else
            parts::cmdQuery(main, 0)->click();
        // Looked up by object name through the base class, so one test body serves three window
        // types.
        auto *otherWindow = main->findChild<QWidget *>(other);
        QVERIFY(otherWindow);

        if (dialog == QLatin1String("frmoptions"))
            parts::mnuTools(main, 1)->trigger();
        else
            parts::mnuHelp(main, 2)->trigger();
        // Without this check a dialog that did not open would pass as one that closed.
        QVERIFY(main->findChild<QWidget *>(dialog));
        // The other window takes the front back (by itself, or as the user clicks it): the dialog closes.
        otherWindow->activateWindow();
        QTRY_VERIFY(!main->findChild<QWidget *>(dialog));
        QVERIFY(otherWindow->isVisible());
    }

    // One message with the information style and the application's title is expected. Of its text
    // just one word is checked, so the rest can be reworded.
    void otherSoftwareItemShowsAMessage()
    {
        parts::mnuHelp(m_reader.main.get(), 0)->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].style, int(MsgStyle::Information));
        QCOMPARE(m_reader.platform->messages[0].caption, AppTitle);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("Lumavell")));
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
