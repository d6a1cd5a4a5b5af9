#pragma once

#include <QString>
#include <QStringList>

/// \brief What the program was asked to do by its command line, read before
/// any window or display is needed.
struct CommandLine {
    enum class Action {
        Run, ///< start the reader (on book, when one is named)
        ShowHelp, ///< print usageText() and end
        ShowVersion, ///< print versionText() and end
        Refuse, ///< print error and end with a usage error
    };
    Action action = Action::Run;
    /// The book named on the command line, as it was typed; empty when none is.
    QString book;
    /// Why the command line cannot be followed, in one line.
    QString error;
};

/// \brief Reads the program's arguments (without the program's own name).
///
/// The reader's own options are -h/--help and -v/--version; a single other
/// argument names the book to open, and "--" ends the options, so a book may
/// be named "-x". Qt's own options (-platform, -style, -display, -session and
/// their kin, with their values) are left for the application object to take.
/// Anything else is refused, as is a second book.
CommandLine parseCommandLine(const QStringList &arguments);

/// The text --help prints: how to call the program and what it does with a book.
QString usageText();

/// The text --version prints.
QString versionText();

/// The line that follows a refused command line, pointing at --help.
QString refusalText(const QString &error);
