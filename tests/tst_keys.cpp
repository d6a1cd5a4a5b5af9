// The keys readers try first, and opening at the page last read.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "options/frmoptions.h"
#include "reader/findframe.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

namespace {

QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 8; ++id)
        rows.append(fixture::row(id, 2 + id,
                                 QStringLiteral("Section %1 speaks of %2.").arg(id).arg(id % 3 ? "hope" : "unity")));
    return rows;
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    frmMain *main() const { return m_reader.main.get(); }

    QList<int> checkedFontItems() const
    {
        QList<int> checked;
        const QList<QAction *> items = parts::mnuFont(main());
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->isChecked())
                checked.append(i);
        return checked;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    void ctrlFPutsTheCaretInTheFindBoxWithItsTextSelected()
    {
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        parts::txtFind(main())->setText(QStringLiteral("unity"));
        parts::txtNote(main())->setFocus();
        QTest::keyClick(parts::txtNote(main()), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(parts::txtFind(main())->hasFocus());
        QCOMPARE(parts::txtFind(main())->selectedText(), QStringLiteral("unity"));
    }

    void findKeysAreNextAndPrevious()
    {
        m_reader.settings.DisplaySettings.SectionsPerPage = 1;
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        ReadingPlace *source = main()->place();
        parts::txtFind(main())->setText(QStringLiteral("unity"));
        QTest::keyClick(parts::txtMain(main()), Qt::Key_F3);
        QCOMPARE(source->current(), qint64(3));
        QTest::keyClick(parts::txtMain(main()), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(source->current(), qint64(6));
        QTest::keyClick(parts::txtMain(main()), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(source->current(), qint64(3));
        QVERIFY(m_reader.platform->messages.isEmpty());
        // Shift+F3 stays the Sections per page menu's item 3.
        QTest::keyClick(parts::txtMain(main()), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(int(m_reader.settings.DisplaySettings.SectionsPerPage), 3);
        QCOMPARE(source->current(), qint64(3));
    }

    void ctrlKeysAndTheWheelStepThroughTheFontSizes_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<int>>("checked");
        // From the usual 12 points: the Font Size items are 10, 14, 17, 24 and 30.
        QTest::addRow("larger with = and +") << "=+" << QList<int>{14, 17} << QList<int>{2};
        QTest::addRow("smaller, and no smaller than the smallest") << "--" << QList<int>{10, 10} << QList<int>{0};
        QTest::addRow("back to 12 with 0, no item checked") << "=0" << QList<int>{14, 12} << QList<int>{};
        QTest::addRow("the wheel, up then down twice") << "^vv" << QList<int>{14, 10, 10} << QList<int>{0};
        QTest::addRow("no larger than the largest") << "=====" << QList<int>{14, 17, 24, 30, 30} << QList<int>{4};
    }

    void ctrlKeysAndTheWheelStepThroughTheFontSizes()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, checked);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        QCOMPARE(int(m_reader.settings.DisplaySettings.FontSize), 12);
        QList<int> seen;
        for (const QChar key : keys) {
            if (key == u'^' || key == u'v') {
                QWidget *page = parts::txtMain(main())->viewport();
                const QPointF at(10, 10);
                QWheelEvent wheel(at, page->mapToGlobal(at), QPoint(), QPoint(0, key == u'^' ? 120 : -120),
                                  Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(page, &wheel);
            } else {
                const Qt::Key code = key == u'=' ? Qt::Key_Equal
                    : key == u'+'                ? Qt::Key_Plus
                    : key == u'-'                ? Qt::Key_Minus
                                                 : Qt::Key_0;
                QTest::keyClick(parts::txtMain(main()), code, Qt::ControlModifier);
            }
            seen.append(m_reader.settings.DisplaySettings.FontSize);
        }
        QCOMPARE(seen, sizes);
        QCOMPARE(checkedFontItems(), checked);
        QCOMPARE(parts::txtMain(main())->font().pointSize(), sizes.last());
    }

    void aFontSizeStepKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("byFind");
        for (const char *step : {"=", "-", "0", "wheel", "menu"}) {
            QTest::addRow("the find's second match, %s", step) << step << true;
            QTest::addRow("words the reader selected, %s", step) << step << false;
        }
    }

    void aFontSizeStepKeepsTheSelection()
    {
        QFETCH(QString, step);
        QFETCH(bool, byFind);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        TextBox *page = parts::txtMain(main());
        parts::txtFind(main())->setText(QStringLiteral("hope"));
        if (byFind) {
            // The page selects the first match; the reader goes on to the next.
            parts::cmdFind(main(), FindFrame::FindFirstButton)->click();
            const int first = page->SelStart();
            QTest::keyClick(page, Qt::Key_F3);
            QVERIFY(page->SelStart() > first);
        } else {
            page->select(int(page->text().indexOf(QStringLiteral("Section 2"))), 9);
        }
        const qint64 shown = main()->place()->current();
        const int start = page->SelStart();
        const QString selected = page->SelText();
        QVERIFY(selected.size() > 1);

        if (step == QLatin1String("wheel")) {
            const QPointF at(10, 10);
            QWheelEvent wheel(at, page->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page->viewport(), &wheel);
        } else if (step == QLatin1String("menu")) {
            parts::mnuFont(main(), 4)->trigger();
        } else {
            const Qt::Key code = step == QLatin1String("=") ? Qt::Key_Equal
                : step == QLatin1String("-")                ? Qt::Key_Minus
                                                            : Qt::Key_0;
            if (code == Qt::Key_0)
                QTest::keyClick(page, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(page, code, Qt::ControlModifier);
        }
        QVERIFY(page->font().pointSize() != 12 || step == QLatin1String("0"));
        QCOMPARE(main()->place()->current(), shown);
        QCOMPARE(page->SelStart(), start);
        QCOMPARE(page->SelText(), selected);
    }

    void openingAtThePageLastRead_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("sectionGone");
        QTest::addColumn<qint64>("opensAt");
        QTest::addRow("chosen: the section last read") << true << false << qint64(6);
        QTest::addRow("chosen, the section gone: the first page") << true << true << qint64(1);
        QTest::addRow("not chosen: the first page") << false << false << qint64(1);
    }

    void openingAtThePageLastRead()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, sectionGone);
        QFETCH(qint64, opensAt);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        parts::mnuTools(main(), frmMain::ToolsOptions)->trigger();
        auto *options = main()->findChild<frmoptions *>();
        QVERIFY(options);
        QVERIFY(!options->chkOpenAtLastPage->isChecked());
        options->chkOpenAtLastPage->setChecked(chosen);
        options->cmdOptions[frmoptions::OptionsOk]->click();
        main()->place()->show(6, ReadingPlace::Move::Jump);
        main()->close();
        if (sectionGone)
            QVERIFY(fixture::writeBook(m_reader.book + QStringLiteral(".new"), book().mid(0, 5))
                    && QFile::remove(m_reader.book)
                    && QFile::rename(m_reader.book + QStringLiteral(".new"), m_reader.book));

        // The next run reads what this one stored.
        m_reader.main.reset();
        ReaderSettings &s = m_reader.settings;
        s = ReaderSettings();
        LoadSettings(SettingsStore(m_reader.settingsFile), s);
        QVERIFY(m_reader.open());
        QCOMPARE(main()->place()->current(), opensAt);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
