// The feast wizard: the coming feast, the five steps on a real book, the
// choice of writings, and the printout and file of the chosen ones.
#include "app/apptitle.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "feast/feastwritings.h"
#include "feast/frmfeast.h"
#include "feast/frmfeastselect.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/settingsstore.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/pdfsheets.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

/// Lets windows closed with delete-on-close go.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Typed into step 1 by goToTopic() and expected back in the printed and saved text, so input and
// expectation cannot drift apart.
const QString Community = QStringLiteral("Local Assembly of Testville");
// The feast named here has to match index 5 chosen in goToTopic(). The two line ends close the
// heading line and leave one blank line before the writing.
const QString Heading = Community + QStringLiteral("  -  The Feast of Mercy (June 24)\r\n\r\n");

} // namespace

// Drives the real windows through a scripted platform: a test queues the answers to dialogs before
// the click that raises them, then reads back the recorded messages. QtTest runs init() and
// cleanup() around each test function and each data row, so no row sees the windows or output
// files of another. The helpers follow the user's path: openMain(), openWizard(), goToTopic(),
// then the selection window.
class TestFeast : public QObject {
    Q_OBJECT

private:
    // Holds the main window, the settings and the scripted platform for the test at hand. The
    // wizard and selection pointers used below belong to windows under it and dangle once those
    // windows have closed and settle() has run.
    ReaderFixture m_reader;

    // An empty name gives the output folder itself, which init() uses to clear and recreate it.
    QString path(const QString &name) const { return m_reader.filePath(QStringLiteral("out/") + name); }

    /// Seven sections hold "unity" (one in capitals, one with an empty label), one does not.
    static QList<BookRow> unityBook()
    {
        return {
            fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first word of unity.")),
            fixture::row(2, 3, QStringLiteral("Second: unity in the middle.")),
            fixture::row(3, 4, QStringLiteral(""), QStringLiteral("Third: Unity, with an empty label.")),
            fixture::row(4, 5, QStringLiteral("Fourth section, without the word.")),
            fixture::row(5, 6, QStringLiteral("Part Two"), QStringLiteral("Fifth: unity begins part two.")),
            fixture::row(6, 9, QStringLiteral("  Part Two  "),
                         QStringLiteral("   Sixth: a long section on unity that runs well beyond the seventy "
                                        "characters a list line shows.")),
            fixture::row(7, 10, QStringLiteral("Seventh: unity\r\nover two lines.")),
            fixture::row(8, 12, QStringLiteral("Eighth: unity at the end.")),
        };
    }

    // Gives null when the book cannot be written, so callers check the result before they touch
    // any window.
    frmMain *openMain(const QList<BookRow> &rows) { return m_reader.writeBook(rows) ? m_reader.open() : nullptr; }

    frmFeast *openWizard()
    {
        // Goes through the menu action, not a constructor, so a second call meets the same rule as
        // a second click by the user: it returns the wizard already open.
        parts::mnuTools(m_reader.main.get(), 6)->trigger();
        return m_reader.main->feastWizard();
    }

    /// Leaves step 1 with the community and steps 2 and 3 with Mercy and the number asked for.
    static void goToTopic(frmFeast *wizard, int requested = 5)
    {
        // The name has to be in place before the click, because leaving step 1 is what stores it.
        // Button cmdNext[i] belongs to step i + 1.
        wizard->txtCommunityName->setText(Community);
        wizard->cmdNext[0]->click();
        // Index 0 is Splendor on March 21 and the feasts are 19 days apart, so index 5 falls 95
        // days later, on June 24.
        wizard->cmbFeastname->setCurrentIndex(5); // Mercy (June 24)
        wizard->cmdNext[1]->click();
        // The list starts at 1, so the number 5 sits at index 4.
        wizard->cmbNumber->setCurrentIndex(requested - 1);
        wizard->cmdNext[2]->click();
    }

    /// Clicks a line of the selection list, as the user does to choose it or leave it.
    static void clickLine(QListWidget *list, int row)
    {
        // visualItemRect() answers in viewport coordinates, so the click must go to the viewport;
        // sent to the list itself it could land beside the line. The line has to be in view for
        // this to work.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    /// Drives the wizard to step 5 with lines 7, 2 and 5 chosen, in that order of
    /// clicking: the sections on pages 3, 9 and 12.
    frmFeast *wizardWithThreeWritings(const QList<BookRow> &book = unityBook())
    {
        // Null here or below means the set-up failed, and the calling test stops at its QVERIFY.
        if (!openMain(book))
            return nullptr;
        frmFeast *wizard = openWizard();
        goToTopic(wizard);
        wizard->txtConcept->setText(QStringLiteral("unity"));
        // Seven sections are found and five were requested, so no question comes up and no answer
        // needs to be queued.
        wizard->cmdNext[3]->click();
        frmFeastSelect *select = wizard->selectionWindow();
        if (!select)
            return nullptr;
        for (int line : {7, 2, 5})
            clickLine(select->lstFeast, line - 1);
        // Button 1 is OK and button 0 is Cancel.
        select->cmdFeastSelect[1]->click();
        // The selection window is deleted later, not at once; without this the wizard could still
        // report it as open.
        settle();
        return wizard;
    }

    // Builds the text one writing should give: heading, label, two blanks, body, a blank line and
    // the source with its page. The two blanks stay when the label is empty, so the block for page
    // 3 reads "  Second: unity in the middle." under the heading.
    static QString expectedBlock(const QString &label, const QString &body, int page)
    {
        return Heading + label + QStringLiteral("  ") + body + QStringLiteral("\r\n\r\nThe Trevokan p.")
            + QString::number(page);
    }

private Q_SLOTS:
    // Runs once, before the first test; a failure here keeps the whole class from running.
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    // Starts the fixture afresh and empties the output folder. The save tests list every file in
    // that folder, so a leftover from an earlier row would make them fail.
    void init()
    {
        QVERIFY(m_reader.start());
        QDir(path(QString())).removeRecursively();
        QVERIFY(QDir().mkpath(path(QString())));
    }

    // The order matters: the main window goes first, then the windows waiting for deletion, and
    // the fixture stops last, when no window is left that might still use it. QtTest calls this
    // after a failed test too.
    void cleanup()
    {
        m_reader.main.reset();
        settle();
        m_reader.stop();
    }

    // ---- rules without windows ----

    void comingFeastIsPreselected_data()
    {
        // The values streamed into each row must follow the order in which the columns are added.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("feast");
        // A feast that starts on the day itself still counts as the coming one, at a distance of 0
        // days.
        QTest::addRow("March 21: Splendor starts today") << QDate(2023, 3, 21) << QStringLiteral("Splendor");
        // One day later Splendor is past, and the next feast is 19 days after March 21, on April
        // 9.
        QTest::addRow("March 22: Glory, 18 days ahead") << QDate(2023, 3, 22) << QStringLiteral("Glory");
        QTest::addRow("April 10: Beauty") << QDate(2023, 4, 10) << QStringLiteral("Beauty");
        QTest::addRow("January 5: Sovereignty of this year") << QDate(2023, 1, 5) << QStringLiteral("Sovereignty");
        // Loftiness starts on March 2. From February 8 to 11 of a common year that is 22 to 19
        // days away, beyond the 18 days that the other rows show as the longest wait, yet
        // Loftiness is still the answer expected.
        for (int day = 8; day <= 11; ++day)
            QTest::addRow("February %d, common year: none ahead, Loftiness", day)
                << QDate(2023, 2, day) << QStringLiteral("Loftiness");
        // The leap day moves March 2 one day further off, so February 12 joins the gap: it is 19
        // days ahead in 2024 but 18 in 2023.
        for (int day = 8; day <= 12; ++day)
            QTest::addRow("February %d, leap year: none ahead, Loftiness", day)
                << QDate(2024, 2, day) << QStringLiteral("Loftiness");
        // The day after the last feast of the list has to wrap round to the first one.
        QTest::addRow("March 3: Splendor, 18 days ahead") << QDate(2023, 3, 3) << QStringLiteral("Splendor");
        QTest::addRow("December 31: Honour starts today") << QDate(2023, 12, 31) << QStringLiteral("Honour");
    }

    void comingFeastIsPreselected()
    {
        QFETCH(QDate, today);
        QFETCH(QString, feast);
        const FeastCalendarTable &calendar = feastCalendar();
        // The index counts from 0, to suit the combo box, while the calendar's names count from 1:
        // index 0 goes with name[1]. Without the + 1 each row would be compared with the feast
        // before it.
        QCOMPARE(calendar.name[feast::preselectedIndex(calendar, today) + 1], feast);
    }

    void listLinesShowTheStartOfEachSection_data()
    {
        QTest::addColumn<QVariant>("page");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("line");
        // The dots are added even when nothing is cut off, so "Short." with its own full stop ends
        // in four dots. The blanks around the body are dropped.
        QTest::addRow("short body whole")
            << QVariant(12) << QStringLiteral("  Short.  ") << QStringLiteral("Page: 12    Short....");
        const QString seventy = QStringLiteral("0123456789").repeated(7);
        // The leading blank shows that trimming comes before cutting: cut first, the line would
        // keep 69 characters of the body instead of 70.
        QTest::addRow("seventy characters of a longer body")
            << QVariant(3) << QStringLiteral(" ") + seventy + QStringLiteral("more")
            << QStringLiteral("Page: 3    ") + seventy + QStringLiteral("...");
        // A carriage return with its line feed gives one blank, not two, and a line feed alone
        // gives one as well.
        QTest::addRow("line breaks shown as blanks")
            << QVariant(4) << QStringLiteral("One\r\ntwo\nthree") << QStringLiteral("Page: 4    One two three...");
    }

    void listLinesShowTheStartOfEachSection()
    {
        QFETCH(QVariant, page);
        QFETCH(QString, body);
        QFETCH(QString, line);
        QCOMPARE(feast::listLine(page, body), line);
    }

    // ---- the wizard ----

    void wizardOpensAtStepOneAndOnlyOnce()
    {
        // Set before the windows open, because the wizard fills its name field from the settings
        // when it is created.
        m_reader.settings.CommunityName = QStringLiteral("Assembly of Old");
        QVERIFY(openMain(unityBook()));
        QVERIFY(parts::mnuTools(m_reader.main.get(), 6)->isEnabled());
        frmFeast *wizard = openWizard();
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("19-Day Feast Preparation Wizard"));
        QCOMPARE(wizard->lblStep->text(), QStringLiteral("Step"));
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("1 of 5"));
        QVERIFY(wizard->famFeast[0]->isVisible());
        // The step counts from 1 and the frames from 0, so step 1 shows frame 0 and frames 1 to 4
        // stay hidden.
        for (int i = 1; i < 5; ++i)
            QVERIFY(!wizard->famFeast[i]->isVisible());
        QCOMPARE(wizard->txtCommunityName->text(), QStringLiteral("Assembly of Old"));
        // "Assembly of Old" has 15 characters, so the caret stands behind the last one, ready for
        // typing on.
        QCOMPARE(wizard->txtCommunityName->SelStart(), 15);

        QCOMPARE(wizard->cmbFeastname->count(), 19);
        QCOMPARE(wizard->cmbFeastname->itemText(0), QStringLiteral("Splendor (March 21)"));
        QCOMPARE(wizard->cmbFeastname->itemText(18), QStringLiteral("Loftiness (March 2)"));
        // The preselection depends on the day the test runs, so the expected index is worked out
        // from today's date and not written down.
        QCOMPARE(wizard->cmbFeastname->currentIndex(), feast::preselectedIndex(feastCalendar(), QDate::currentDate()));
        QCOMPARE(wizard->cmbNumber->count(), 19);
        QCOMPARE(wizard->cmbNumber->currentText(), QStringLiteral("5"));
        QCOMPARE(wizard->datFeast->DatabaseName(), m_reader.main->book()->DatabaseName());

        // The menu item again brings the same wizard to the front.
        wizard->cmbNumber->setCurrentIndex(0);
        // The number was just moved from 5 to 1. A newly made wizard would show 5 again, so the 1
        // found below proves that the old one was kept.
        QCOMPARE(openWizard(), wizard);
        // Counts the wizards among the main window's children, which would reveal a second one
        // that feastWizard() does not report.
        QCOMPARE(m_reader.main->findChildren<frmFeast *>().size(), 1);
        QCOMPARE(wizard->cmbNumber->currentText(), QStringLiteral("1"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void stepsMoveForwardAndBackKeepingWhatWasEntered()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        goToTopic(wizard, 3);
        // goToTopic() clicks three times from step 1, which ends at step 4, shown in frame 3.
        QCOMPARE(wizard->CurrentStep, 4);
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("4 of 5"));
        QVERIFY(wizard->famFeast[3]->isVisible());
        // Frames are moved as well as hidden: the current one stands at 1000 twips and the one
        // left behind is parked far outside the window.
        QCOMPARE(twips::left(wizard->famFeast[3]), 1000);
        QCOMPARE(twips::left(wizard->famFeast[0]), -20000);
        // Step 1 has no way back, so cmdPrevious[i] belongs to step i + 2: index 2 leads from step
        // 4 to step 3.
        wizard->cmdPrevious[2]->click();
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("3 of 5"));
        QVERIFY(wizard->famFeast[2]->isVisible() && !wizard->famFeast[3]->isVisible());
        wizard->cmdPrevious[1]->click();
        wizard->cmdPrevious[0]->click();
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("1 of 5"));
        QCOMPARE(wizard->txtCommunityName->text(), Community);
        QCOMPARE(wizard->cmbFeastname->currentText(), QStringLiteral("Mercy (June 24)"));
        QCOMPARE(wizard->cmbNumber->currentText(), QStringLiteral("3"));
    }

    void communityNameIsStoredWhenStepOneIsLeft()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        // The letter outside ASCII shows that the name survives the way into the settings file and
        // back.
        wizard->txtCommunityName->setText(QStringLiteral("Assembly of \u00c5sby"));
        // This click does the storing. Closing the wizard at step 2 afterwards must not undo it.
        wizard->cmdNext[0]->click();
        wizard->close(); // the close box, at step 2
        settle();
        QVERIFY(!m_reader.main->feastWizard());

        // Read through a separate QSettings object, so the check is on what reached the file and
        // not on the copy in memory, which is compared after it.
        QSettings stored(m_reader.settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Settings/Communityname")).toString(),
                 QStringLiteral("Assembly of \u00c5sby"));
        QCOMPARE(m_reader.settings.CommunityName, QStringLiteral("Assembly of \u00c5sby"));

        // A closed wizard is not brought back: the new one starts at step 1 with the default
        // number 5, and the name is the one thing carried over.
        wizard = openWizard();
        QVERIFY(wizard);
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("1 of 5"));
        QCOMPARE(wizard->txtCommunityName->text(), QStringLiteral("Assembly of \u00c5sby"));
        QCOMPARE(wizard->cmbNumber->currentText(), QStringLiteral("5"));
    }

    void aCommunityNameThatCannotBeStoredIsSaidAndKeptForTheRun()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        wizard->txtCommunityName->setText(QStringLiteral("Assembly of Nowhere"));
        // A folder where the settings file belongs: no file can replace it.
        QVERIFY(QDir().mkpath(m_reader.settingsFile));
        // The store is tried and fails here, while the folder is in the way.
        wizard->cmdNext[0]->click();
        // Cleared at once so that the store at the end of the run can succeed. rmdir() removes
        // nothing but an empty folder, so this also shows that the failed attempt left no file
        // inside.
        QVERIFY(QDir().rmdir(m_reader.settingsFile));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QCOMPARE(message.caption, AppTitle);
        // The beginning with the path is compared; whatever follows it in the message is left
        // open.
        QVERIFY2(message.text.startsWith(QStringLiteral("The community name could not be stored in ")
                                         + m_reader.settingsFile),
                 qPrintable(message.text));
        // The failed store does not hold the user back at step 1.
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("2 of 5"));

        // The next opening of the wizard in this run shows the name, and the end of the run stores it.
        wizard->close();
        settle();
        // The file has no such name yet, so this one comes from the settings held in memory.
        QCOMPARE(openWizard()->txtCommunityName->text(), QStringLiteral("Assembly of Nowhere"));
        // Closing the main window is the second chance to store the name, and this time the path
        // is free.
        m_reader.main->close();
        QCOMPARE(QSettings(m_reader.settingsFile, QSettings::IniFormat)
                     .value(QStringLiteral("Settings/Communityname"))
                     .toString(),
                 QStringLiteral("Assembly of Nowhere"));
    }

    void topicIsCheckedAndSearched()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        goToTopic(wizard, 10);

        // Blanks alone count as no topic. Messages pile up over the whole test, so each check
        // below expects a total one higher than the last.
        wizard->txtConcept->setText(QStringLiteral("   "));
        wizard->cmdNext[3]->click();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("Please enter a concept or theme for this Feast."));
        QCOMPARE(m_reader.platform->messages[0].style, 64);
        QCOMPARE(m_reader.platform->messages[0].caption, AppTitle);

        wizard->txtConcept->setText(QStringLiteral("zebra"));
        wizard->cmdNext[3]->click();
        QCOMPARE(m_reader.platform->messages.size(), 2);
        QCOMPARE(m_reader.platform->messages[1].text,
                 QStringLiteral("Sorry, there were no sections containing your text."));
        QCOMPARE(m_reader.platform->messages[1].style, 64);
        // A search without a hit leaves no sections behind, and the wizard remains where it was.
        QVERIFY(wizard->FeastSections.isEmpty());

        // Seven sections of ten requested: the question, and No stays at step 4.
        wizard->txtConcept->setText(QStringLiteral(" unity "));
        // Queued before the click, because the question is asked and answered while the click is
        // being handled. The topic typed above has blanks around it; they must be dropped before
        // the search, since a section ending in "unity." would not match " unity ".
        m_reader.platform->answers.enqueue(MsgAnswer::No);
        wizard->cmdNext[3]->click();
        QCOMPARE(m_reader.platform->messages.size(), 3);
        QCOMPARE(m_reader.platform->messages[2].text,
                 QStringLiteral("Only 7 Writtings were found, while you requested  10\r\n\r\nContinue on?"));
        QCOMPARE(m_reader.platform->messages[2].style, 36);
        QCOMPARE(m_reader.platform->messages[2].caption, AppTitle);
        QCOMPARE(wizard->CurrentStep, 4);
        QVERIFY(!wizard->selectionWindow());
        // No refuses the selection window but keeps the result of the search.
        QCOMPARE(wizard->FeastSections.size(), 7);

        // Yes opens the selection, whatever the number requested.
        wizard->cmdNext[3]->click();
        QCOMPARE(m_reader.platform->messages.size(), 4);
        frmFeastSelect *select = wizard->selectionWindow();
        QVERIFY(select);
        QCOMPARE(select->windowTitle(), QStringLiteral("Select those Writtings for your Feast"));
        QCOMPARE(select->lstFeast->count(), 7);
        QCOMPARE(select->lstFeast->item(0)->text(), QStringLiteral("Page: 3    The first word of unity...."));
        // Cut after 70 characters, in the middle of "characters", with the three leading blanks of
        // the body not counted.
        QCOMPARE(
            select->lstFeast->item(4)->text(),
            QStringLiteral("Page: 9    Sixth: a long section on unity that runs well beyond the seventy chara..."));
        // The ids run parallel to the lines of the list. Id 4 is missing because its section lacks
        // the word, so from the fourth line on the id is one higher than the line number.
        QCOMPARE(select->FeastItemIDs, (QVector<qint64>{1, 2, 3, 5, 6, 7, 8}));
        // Opening the selection does not advance the wizard; that happens when the choice is
        // confirmed.
        QCOMPARE(wizard->CurrentStep, 4);
    }

    void topicWildcardsKeepTheirMeaning()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        // With one writing requested, a single hit is enough and no question interferes.
        goToTopic(wizard, 1);
        // The topic is a value, never SQL: an apostrophe is just a character, a wildcard still matches.
        wizard->txtConcept->setText(QStringLiteral("it's"));
        wizard->cmdNext[3]->click();
        // The ordinary "nothing found" message is the proof: an apostrophe that broke the query
        // would not end in this one.
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Sorry, there were no sections containing your text.")});
        // The question mark stands for one character, so "Fifth" matches and "Fourth" does not.
        wizard->txtConcept->setText(QStringLiteral("F?fth"));
        wizard->cmdNext[3]->click();
        QVERIFY(wizard->selectionWindow());
        QCOMPARE(wizard->selectionWindow()->FeastItemIDs, QVector<qint64>{5});
    }

    void chosenLinesBecomeBlocksInListOrder()
    {
        frmFeast *wizard = wizardWithThreeWritings();
        QVERIFY(wizard);
        QVERIFY(!wizard->selectionWindow());
        QCOMPARE(wizard->CurrentStep, 5);
        QCOMPARE(wizard->lblStepNumber->text(), QStringLiteral("5 of 5"));
        QVERIFY(wizard->famFeast[4]->isVisible());

        const QStringList &lines = wizard->FeastLines;
        // Three writings give four entries, because entry 0 stays empty and the blocks count from
        // 1. Code that walks the list has to start at 1.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], expectedBlock(QString(), QStringLiteral("Second: unity in the middle."), 3));
        // The label loses its outer blanks but the body keeps its three leading ones, so five
        // blanks stand between "Part Two" and "Sixth".
        QCOMPARE(lines[2],
                 expectedBlock(QStringLiteral("Part Two"),
                               QStringLiteral("   Sixth: a long section on unity that runs well beyond the "
                                              "seventy characters a list line shows."),
                               9));
        QCOMPARE(lines[3], expectedBlock(QString(), QStringLiteral("Eighth: unity at the end."), 12));
    }

    void sectionWithAnEmptyLabelKeepsItsTwoSpaces()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        goToTopic(wizard, 1);
        // These words occur in the third section alone, so its line is row 0 of the list.
        wizard->txtConcept->setText(QStringLiteral("empty label"));
        wizard->cmdNext[3]->click();
        frmFeastSelect *select = wizard->selectionWindow();
        QVERIFY(select);
        clickLine(select->lstFeast, 0);
        select->cmdFeastSelect[1]->click();
        // value() gives an empty string when the entry does not exist, so a missing block shows as
        // a failed comparison and not as an access out of range.
        QCOMPARE(wizard->FeastLines.value(1),
                 Heading + QStringLiteral("  Third: Unity, with an empty label.\r\n\r\nThe Trevokan p.4"));
    }

    void okWithoutAChoiceAsksForOne()
    {
        QVERIFY(openMain(unityBook()));
        frmFeast *wizard = openWizard();
        goToTopic(wizard, 1);
        wizard->txtConcept->setText(QStringLiteral("unity"));
        wizard->cmdNext[3]->click();
        frmFeastSelect *select = wizard->selectionWindow();
        clickLine(select->lstFeast, 1);
        // A click on a chosen line takes the choice back, which leaves nothing chosen when OK is
        // clicked.
        clickLine(select->lstFeast, 1); // chosen, then left again
        select->cmdFeastSelect[1]->click();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Please select at least one item please.")});
        QCOMPARE(m_reader.platform->messages[0].style, 64);
        // The same window stays open for another try, and the wizard remains at step 4 with just
        // the empty entry 0.
        QCOMPARE(wizard->selectionWindow(), select);
        QVERIFY(select->isVisible());
        QCOMPARE(wizard->FeastLines, QStringList{QString()});
        QCOMPARE(wizard->CurrentStep, 4);
    }

    void cancelEmptiesTheChoiceAndTheCloseBoxKeepsIt_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addRow("Cancel") << true;
        QTest::addRow("close box") << false;
    }

    void cancelEmptiesTheChoiceAndTheCloseBoxKeepsIt()
    {
        QFETCH(bool, cancel);
        frmFeast *wizard = wizardWithThreeWritings();
        QVERIFY(wizard);
        // A copy, because the wizard's own list may change during the second selection.
        const QStringList chosen = wizard->FeastLines;
        // Index 3 leads from step 5 back to step 4, where the topic is still filled in for the
        // next search.
        wizard->cmdPrevious[3]->click();
        wizard->cmdNext[3]->click(); // the search again, and a new selection
        frmFeastSelect *select = wizard->selectionWindow();
        QVERIFY(select);
        if (cancel)
            select->cmdFeastSelect[0]->click();
        else
            select->close();
        settle();
        QVERIFY(!wizard->selectionWindow());
        QCOMPARE(wizard->CurrentStep, 4);
        // Cancel leaves the empty entry 0 alone, while the close box leaves the four entries of
        // the first selection untouched. Both end at step 4.
        QCOMPARE(wizard->FeastLines, cancel ? QStringList{QString()} : chosen);
    }

    void selectionListHoldsAtMostFiveHundredLines_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("caption");
        QTest::addRow("499") << 499 << 499 << QStringLiteral("Select those Writtings for your Feast");
        // The caption already changes at exactly 500, although nothing is left out yet; 499 is the
        // last count with the usual caption.
        QTest::addRow("500") << 500 << 500 << QStringLiteral("Only 500 headers can be shown");
        QTest::addRow("501") << 501 << 500 << QStringLiteral("Only 500 headers can be shown");
    }

    void selectionListHoldsAtMostFiveHundredLines()
    {
        QFETCH(int, found);
        QFETCH(int, listed);
        QFETCH(QString, caption);
        QList<BookRow> rows;
        // Ids run without a gap from 1 to the number of hits, which lets the check on the last id
        // below tell where the list was cut.
        for (int id = 1; id <= found; ++id)
            rows.append(fixture::row(id, 3 + id / 3, QStringLiteral("Section %1 on unity.").arg(id)));
        // This section lacks the word, so it adds a row to the book but none to the search result.
        rows.append(fixture::row(found + 1, 257, QStringLiteral("The last section.")));
        QVERIFY(openMain(rows));
        frmFeast *wizard = openWizard();
        goToTopic(wizard);
        wizard->txtConcept->setText(QStringLiteral("unity"));
        wizard->cmdNext[3]->click();
        frmFeastSelect *select = wizard->selectionWindow();
        QVERIFY(select);
        QCOMPARE(select->windowTitle(), caption);
        QCOMPARE(select->lstFeast->count(), listed);
        QCOMPARE(select->FeastItemIDs.size(), listed);
        // With 501 hits the last id listed is 500: the first 500 are kept in order and the surplus
        // is dropped at the end.
        QCOMPARE(select->FeastItemIDs.last(), qint64(listed));
        // The limit shows in the caption and raises no message.
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    // ---- output ----

    void saveWritesEveryBlockWithTheMarkerAndCloses()
    {
        frmFeast *wizard = wizardWithThreeWritings();
        QVERIFY(wizard);
        const QString file = path(QStringLiteral("feast"));
        // The wizard closes itself once it has saved, and is gone after settle(): its lines are read before.
        const QStringList lines = wizard->FeastLines;
        // The name has no extension, and the file is expected under exactly this name, with
        // nothing appended.
        m_reader.platform->saveFileAnswers.enqueue(file);
        wizard->cmdOutput[1]->click();
        settle();

        QCOMPARE(m_reader.platform->saveFileTitles, QStringList{QStringLiteral("Save Feast Writings")});
        QCOMPARE(m_reader.platform->saveFileFilters, QStringList{QStringLiteral("Text File (*.txt)|*.txt")});
        const QByteArray marker = "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------";
        // The length guards the literal above against a dash lost or added while editing.
        QCOMPARE(marker.size(), 83);
        QByteArray expected;
        // mid(1) skips the empty entry 0. The marker follows the last block too, and the text is
        // written with one byte for each character.
        for (const QString &block : lines.mid(1))
            expected += block.toLatin1() + "\r\n\r\n" + marker + "\r\n\r\n";
        // Compared byte by byte, so line ends that were translated on the way to the file would
        // show up.
        QCOMPARE(fixture::readFile(file), expected);
        // Spelled out in full, apart from the constants, so that a slip in Heading or Community
        // cannot hide on both sides of the comparison.
        QVERIFY(
            expected.startsWith("Local Assembly of Testville  -  The Feast of Mercy (June 24)\r\n\r\n  Second: unity"));
        QVERIFY(expected.endsWith("The Trevokan p.12\r\n\r\n" + marker + "\r\n\r\n"));

        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word Pro, "
                                "or WordPerfect etc. and load the file: \r\n\r\n")
                     + file + QStringLiteral(" to edit it."));
        QCOMPARE(m_reader.platform->messages[0].style, 64);
        QVERIFY(!m_reader.main->feastWizard());
        QCOMPARE(lines.size(), 4);
    }

    void saveThatDoesNotWriteStillClosesTheWizard_data()
    {
        QTest::addColumn<QString>("name"); // empty: the dialog is cancelled
        QTest::addColumn<QByteArray>("before"); // what the file held before; empty: no file
        QTest::addColumn<int>("answer"); // to the overwrite question
        QTest::addColumn<QStringList>("messages");
        // An empty name means that no file name is queued, which the scripted platform takes as
        // Cancel; no message is expected.
        QTest::addRow("Cancel in the save dialog") << QString() << QByteArray() << 0 << QStringList();
        QTest::addRow("overwrite No") << QStringLiteral("existing.txt") << QByteArray("kept\r\n") << int(MsgAnswer::No)
                                      << QStringList{QStringLiteral("File Exists. Overwrite it?")};
        // "plain-file" is written as an ordinary file, so nothing can be created beneath it. The
        // word "failure" is a sign to the test, not the text of a message.
        QTest::addRow("path that cannot be written")
            << QStringLiteral("plain-file/feast.txt") << QByteArray() << 0 << QStringList{QStringLiteral("failure")};
    }

    void saveThatDoesNotWriteStillClosesTheWizard()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        frmFeast *wizard = wizardWithThreeWritings();
        QVERIFY(wizard);
        // Written for each row, although one row alone needs it as an obstacle; it is taken out of
        // the file listing below.
        QVERIFY(fixture::writeFile(path(QStringLiteral("plain-file")), "x"));
        if (!before.isEmpty())
            QVERIFY(fixture::writeFile(path(name), before));
        if (!name.isEmpty())
            m_reader.platform->saveFileAnswers.enqueue(path(name));
        // 0 stands for a row in which no question comes up, so nothing is queued.
        if (answer)
            m_reader.platform->answers.enqueue(answer);
        wizard->cmdOutput[1]->click();
        settle();

        QVERIFY(!m_reader.main->feastWizard());
        QCOMPARE(m_reader.platform->messages.size(), messages.size());
        // value(0) is an empty string for a row without messages, so this test needs no check of
        // the size first.
        if (messages.value(0) == QLatin1String("failure")) {
            QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Exclamation);
            QVERIFY(m_reader.platform->messages[0].text.contains(path(name)));
        } else if (!messages.isEmpty()) {
            QCOMPARE(m_reader.platform->messages[0].text, messages[0]);
            QCOMPARE(m_reader.platform->messages[0].style, 36);
        }
        QStringList files = QDir(path(QString())).entryList(QDir::Files);
        files.removeOne(QStringLiteral("plain-file"));
        // Apart from the obstacle, the folder may hold just the file that was there before. A
        // partly written or empty new file would fail here.
        QCOMPARE(files, before.isEmpty() ? QStringList() : QStringList{name});
        if (!before.isEmpty())
            QCOMPARE(fixture::readFile(path(name)), before);
    }

    void printGivesOneSheetPerWritingAndStays()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
        frmFeast *wizard = wizardWithThreeWritings();
        QVERIFY(wizard);

        // Cancel in the printer dialog: nothing, and the wizard stays.
        wizard->cmdOutput[0]->click();
        QVERIFY(m_reader.platform->messages.isEmpty());
        QCOMPARE(m_reader.main->feastWizard(), wizard);

        const QString pdf = path(QStringLiteral("feast.pdf"));
        m_reader.platform->printerAnswers.enqueue(fixture::printToPdf(pdf));
        wizard->cmdOutput[0]->click();
        QVERIFY(m_reader.platform->messages.isEmpty());
        // Unlike saving, printing leaves the wizard open at step 5, so the same writings can be
        // printed again or saved.
        QCOMPARE(m_reader.main->feastWizard(), wizard);
        QCOMPARE(wizard->CurrentStep, 5);

        const QStringList sheets = fixture::pdfSheets(pdf);
        QCOMPARE(sheets.size(), 3);
        // In list order, which is also the order of the pages 3, 9 and 12.
        const QStringList sources{QStringLiteral("The Trevokan p.3"), QStringLiteral("The Trevokan p.9"),
                                  QStringLiteral("The Trevokan p.12")};
        for (int i = 0; i < 3; ++i) {
            // Reading text back from a PDF may turn the double blanks around the dash into single
            // ones, so both forms are accepted.
            QVERIFY2(sheets[i].startsWith(QStringLiteral("Local Assembly of Testville - The Feast of Mercy (June 24)"))
                         || sheets[i].startsWith(Community + QStringLiteral("  -  The Feast of Mercy (June 24)")),
                     qPrintable(sheets[i]));
            // The source must be the last thing on its sheet, which shows that no text of the next
            // writing has slipped in.
            QVERIFY2(sheets[i].trimmed().endsWith(sources[i]), qPrintable(sheets[i]));
        }
    }

    void longWritingGoesOnToFurtherSheetsAndTheNextStartsAfresh()
    {
        if (!fixture::canReadPdf())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
        QList<BookRow> book = unityBook();
        book[5].body = QStringLiteral("Sixth: unity, ") + QStringLiteral("and the long section runs on. ").repeated(250)
            + QStringLiteral("Its last words.");
        frmFeast *wizard = wizardWithThreeWritings(book);
        QVERIFY(wizard);
        const QString pdf = path(QStringLiteral("feast.pdf"));
        m_reader.platform->printerAnswers.enqueue(fixture::printToPdf(pdf));
        wizard->cmdOutput[frmFeast::OutputPrint]->click();
        QVERIFY(m_reader.platform->messages.isEmpty());

        const QStringList sheets = fixture::pdfSheets(pdf);
        QVERIFY2(sheets.size() > 3, qPrintable(QString::number(sheets.size())));
        const QStringList writings = wizard->FeastLines.mid(1);
        // With blanks evened out, the sheets put together must equal the writings put together. A
        // line lost or doubled at a sheet break would show, and so would a heading repeated on a
        // further sheet.
        QCOMPARE(sheets.join(QLatin1Char(' ')).simplified(), writings.join(QLatin1Char(' ')).simplified());
        // The first and the last writing have a sheet each; the long one all the sheets between.
        const QString heading = Heading.simplified();
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            // With five sheets, for example, 0, 1 and 4 open a writing, while 0, 3 and 4 close
            // one. Sheet 2 is the middle of the long writing and carries neither heading nor
            // source.
            const bool opens = i == 0 || i == 1 || i == sheets.size() - 1;
            const bool closes = i == 0 || i >= sheets.size() - 2;
            QCOMPARE(sheets[i].simplified().startsWith(heading), opens);
            QCOMPARE(sheets[i].contains(QStringLiteral("The Trevokan p.")), closes);
        }
        // The last sheet but one ends the long writing, so the third writing began on a sheet of
        // its own.
        QVERIFY(sheets[sheets.size() - 2].trimmed().endsWith(QStringLiteral("The Trevokan p.9")));
    }

    void previewShowsTheSheetsPrintGives()
    {
        if (!fixture::canReadPdf())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
        frmFeast *wizard = wizardWithThreeWritings();
        QVERIFY(wizard);
        const QString printed = path(QStringLiteral("printed.pdf"));
        const QString previewed = path(QStringLiteral("previewed.pdf"));
        m_reader.platform->printerAnswers.enqueue(fixture::printToPdf(printed));
        wizard->cmdOutput[frmFeast::OutputPrint]->click();
        // The preview is sent to a file of its own, so that both outputs can be read back and
        // compared.
        m_reader.platform->previewFiles.enqueue(previewed);
        wizard->cmdPreview->click();

        QCOMPARE(m_reader.platform->previews, 1);
        // Checked before the comparison, because two files that both gave no sheets would also be
        // equal.
        QCOMPARE(fixture::pdfSheets(previewed).size(), 3);
        QCOMPARE(fixture::pdfSheets(previewed), fixture::pdfSheets(printed));
        QCOMPARE(wizard->CurrentStep, 5);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }
};

// Supplies main() with the application object that the windows need. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestFeast)
#include "tst_feast.moc"
