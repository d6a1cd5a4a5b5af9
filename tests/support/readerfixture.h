#pragma once

#include "settings/readersettings.h"

#include "bookdb/bookrow.h"
#include "support/scriptedplatform.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class frmMain;

/// \brief The real main window on a fixture book, as a test opens it.
///
/// The book is found by its bare name in a private current folder; settings
/// and data folders point into the same temporary folder, so nothing of the
/// user's is read or written.
class ReaderFixture {
public:
    ReaderFixture();
    ~ReaderFixture();

    /// Points the program's folders at the temporary folder; once per test binary.
    bool setUp();
    /// Writes a new book from rows, resets the shared state, loads the (absent)
    /// settings and installs a scripted platform.
    bool start(const QList<BookRow> &rows);
    /// The same without a book, for tests whose book differs from test to
    /// test: each writes its own with writeBook() before open().
    bool start();
    /// Replaces the book with a new one from rows.
    bool writeBook(const QList<BookRow> &rows);
    /// Opens and shows the main window on the book, with the shared state as
    /// the test has left it (a display setting changed since start() applies);
    /// nullptr on failure.
    frmMain *open();
    /// Closes the window without its closing steps and drops the platform.
    void stop();

    /// The open window answers as it does when nothing is under way: a move
    /// composes the page, and a find that matches nothing says so. The place
    /// shown and the find box are left as they were.
    bool answersAsUsual();

    /// A path in the temporary folder, for files a test writes beside the book.
    QString filePath(const QString &name) const;

    QString book;
    QString settingsFile;
    /// The reader's settings as start-up would hand them to the window: read
    /// from settingsFile by start(), changed by a test before open() as it likes.
    ReaderSettings settings;
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<frmMain> main;

private:
    QTemporaryDir m_home;
};
