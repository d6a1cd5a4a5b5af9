// The main window on a real book: load, first page, record buttons, note pane, unload.
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"
#include "support/readerfixture.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    frmMain *openMain() { return m_reader.open(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    void init()
    {
        QVERIFY(m_reader.start({
            fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first word of unity.")),
            fixture::row(2, 3, QStringLiteral("Second: unity in the middle.")),
            fixture::row(3, 4, QString(), QStringLiteral("Third section.")),
            fixture::row(4, 5, QStringLiteral("Fourth section.")),
            fixture::row(5, 6, QStringLiteral("Fifth section.")),
            fixture::row(6, 9, QStringLiteral("Part Two"), QStringLiteral("Unity begins part two.")),
        }));
    }

    void cleanup() { m_reader.stop(); }

    void loadPreparesEveryControlFromTheSettings()
    {
        m_reader.settings.DisplaySettings.SectionsPerPage = 3;
        m_reader.settings.DisplaySettings.NoteVisible = VbFalse;
        m_reader.settings.DisplaySettings.NoteHeight = 500;
        m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Dawn");
        m_reader.settings.BookmarkSlots.section[0] = QStringLiteral("Part One");
        frmMain *main = openMain();
        QVERIFY(main);

        QCOMPARE(main->cmbGoto->count(), 2);
        QCOMPARE(main->cmbGoto->itemText(1), QStringLiteral("Part Two"));
        QCOMPARE(main->cmbGoto->currentText(), QStringLiteral("Part One"));
        QCOMPARE(main->hsbMain->minimum(), 3);
        QCOMPARE(main->hsbMain->maximum(), 257);
        QCOMPARE(m_reader.settings.DisplaySettings.NoteHeight, 700);
        QVERIFY(!main->mnuView[2]->isChecked());
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(main->mnuPara[i]->isChecked(), i == 3);
        for (QAction *item : std::as_const(main->mnuFont))
            QVERIFY(!item->isChecked());
        QVERIFY(main->mnuBookMark[3]->isVisible());
        QCOMPARE(main->mnuBookMark[3]->text(), QStringLiteral("Part One Dawn"));
        QVERIFY(!main->mnuBookMark[4]->isVisible());
        // The separators of the menus draw as lines, with no caption to show as a heading.
        for (const QList<QAction *> *menu :
             {&main->mnuFile, &main->mnuView, &main->mnuTools, &main->mnuBookMark, &main->mnuHelp})
            for (const QAction *item : *menu)
                if (item && item->isSeparator())
                    QVERIFY2(item->text().isEmpty(), qPrintable(item->objectName()));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(main->frameGeometry().topLeft(), screen.topLeft());
        QCOMPARE(main->frameGeometry().width(), int(0.98 * screen.width()));
        QCOMPARE(main->frameGeometry().height(), int(0.95 * screen.height()));
        QCOMPARE(main->txtMain->font().pointSize(), 12);
        QCOMPARE(main->txtMain->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void firstPageIsComposedWithItsCaption()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part One  pp.3-6"));
        QCOMPARE(main->txtMain->text(),
                 QStringLiteral("The first word of unity.\r\n\r\nSecond: unity in the "
                                "middle.\r\n\r\nThird section.\r\n\r\nFourth section.\r\n\r\n"));
        QCOMPARE(main->recordSource()->currentId(), 1);
        QVERIFY(m_reader.answersAsUsual());
    }

    void nextButtonMovesThePageByOneSection()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->datMain->nextButton()->click();
        QCOMPARE(main->recordSource()->currentId(), 2);
        QVERIFY(main->txtMain->text().startsWith(QStringLiteral("Second: unity")));
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan  pp.3-9"));
        main->datMain->lastButton()->click();
        main->datMain->nextButton()->click();
        QCOMPARE(main->recordSource()->currentId(), 6);
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part Two  p.9"));
        main->datMain->firstButton()->click();
        main->datMain->previousButton()->click();
        QCOMPARE(main->recordSource()->currentId(), 1);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void findTextIsHighlightedButNotAtTheFirstCharacter()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->txtFind->setText(QStringLiteral("UNITY"));
        main->WriteTextToScreen();
        QCOMPARE(main->txtMain->SelStart(), 18);
        QCOMPARE(main->txtMain->SelText(), QStringLiteral("unity"));
        // On the last page the text begins with the find text: nothing is selected.
        main->txtMain->setSelStart(0);
        main->datMain->lastButton()->click();
        QCOMPARE(main->txtMain->SelLength(), 0);
    }

    void typedNoteIsInTheFileAfterAMove()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->txtNote->setFocus();
        main->txtNote->selectAll();
        QTest::keyClicks(main->txtNote, "A note of mine");
        main->datMain->nextButton()->click();
        QCOMPARE(fixture::readNote(m_reader.book, 1).toString(), QStringLiteral("A note of mine"));
        QVERIFY(main->txtNote->text().isEmpty());
        main->datMain->previousButton()->click();
        QCOMPARE(main->txtNote->text(), QStringLiteral("A note of mine"));
    }

    void emptyQueryResultReturnsToTheWholeBook()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->datMain->nextButton()->click();
        RecordSource *source = main->recordSource();
        source->setQuery(QStringLiteral("nothing"), Criteria::like(BookField::Body, QStringLiteral("*zebra*")));
        source->Refresh();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral(
                     "There were no paragraphs with the text you chose. Try other text, or less text.")});
        QVERIFY(source->isWholeBook());
        QCOMPARE(source->currentId(), 1);
        QVERIFY(main->windowTitle().endsWith(QStringLiteral("pp.3-6")));
    }

    void closingSavesTheSettingsOnce()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->mnuPara[7]->trigger();
        main->mnuView[2]->trigger();
        main->mnuFile[4]->trigger(); // E&xit
        QVERIFY(!main->isVisible());
        QSettings saved(m_reader.settingsFile, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("Settings/ParagraphsPerPage")).toString(), QStringLiteral("7"));
        QCOMPARE(saved.value(QStringLiteral("Settings/ViewNote")).toString(), QStringLiteral("False"));
        QCOMPARE(saved.value(QStringLiteral("Settings/NoteHeight")).toString(), QStringLiteral("700"));

        // A second close finds the window unloaded and writes nothing more.
        QFile::remove(m_reader.settingsFile);
        main->close();
        QVERIFY(!QFile::exists(m_reader.settingsFile));
    }

    void recordButtonsAfterAMissedFindAreNoFailedSearch()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->recordSource()->FindFirst(Criteria::like(BookField::Body, QStringLiteral("*zebra*")));
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("No more text found with your attributes.")});
        main->datMain->nextButton()->click();
        main->datMain->lastButton()->click();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(main->recordSource()->currentId(), 6);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
