/*
 * Sorts the program's arguments into a CommandLine and supplies the texts printed for help,
 * version and refusal. parseCommandLine walks the arguments once from left to right, and the first
 * one that asks for help or the version, or that cannot be accepted, ends the walk with its own
 * result. Nothing is printed or opened here: the caller acts on the returned action and prints the
 * texts.
 */
#include "bootstrap/commandline.h"

#include <QSet>

namespace {

/// Qt's own options that take a value ("-style fusion" or "-style=fusion").
const QSet<QString> QtValueOptions = {
    QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),       QStringLiteral("display"),
    QStringLiteral("geometry"),      QStringLiteral("style"),
    QStringLiteral("stylesheet"),    QStringLiteral("name"),
    QStringLiteral("title"),         QStringLiteral("visual"),
};

/// Qt's own options that stand alone.
const QSet<QString> QtFlagOptions = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

// Starts from a fresh CommandLine, so a book named before the error is not carried along.
CommandLine refuse(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = error;
    return line;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    const auto nameBook = [&line](const QString &book) {
        // A null book means none has been named yet; this works because empty names are refused
        // before nameBook is called. The message is built before line is overwritten, so it can
        // still quote the first book.
        if (!line.book.isNull()) {
            line = refuse(QStringLiteral("one book at a time: both '%1' and '%2' were named").arg(line.book, book));
            return false;
        }
        line.book = book;
        return true;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" counts as a book name, and so does anything after "--": "-- -x" names the
        // book "-x".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QStringLiteral("-")) {
            if (argument.isEmpty())
                return refuse(QStringLiteral("an empty name is no book"));
            if (!nameBook(argument))
                return line;
            continue;
        }
        // Tested before the dashes are stripped, since "--" would leave an empty option name and
        // be refused as unknown.
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Help and the version are answered whatever else the line holds.
        if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help"))
            return CommandLine{CommandLine::Action::ShowHelp, {}, {}};
        if (argument == QStringLiteral("-v") || argument == QStringLiteral("--version"))
            return CommandLine{CommandLine::Action::ShowVersion, {}, {}};
        // Qt reads its options with one dash or two.
        const QString bare = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        // For "--style=fusion", bare is "style=fusion" and name is "style". Flags are matched on
        // bare, so "-sync=1" is not taken as the flag "sync" and ends up refused.
        const QString name = bare.section(QLatin1Char('='), 0, 0);
        if (QtFlagOptions.contains(bare))
            continue;
        if (QtValueOptions.contains(name)) {
            if (bare.contains(QLatin1Char('=')))
                continue;
            if (i + 1 >= arguments.size())
                return refuse(QStringLiteral("option '%1' needs a value").arg(argument));
            // Steps over the value so that it is not taken for a book: "-style fusion a.mdb" names
            // only a.mdb. The value is not looked at, even when it starts with a dash.
            ++i;
            continue;
        }
        return refuse(QStringLiteral("unknown option '%1'").arg(argument));
    }
    // With no book named, the action is still Run and book is null.
    return line;
}

QString usageText()
{
    // The options and exit statuses listed here must be kept in step with parseCommandLine and
    // with the codes returned in startup.cpp. The text ends in a newline because the caller's
    // fputs adds none.
    return QStringLiteral("Usage: trevok [OPTION]... [BOOK]\n"
                          "Reads The Trevokan a page at a time: find and query its text, keep a note\n"
                          "beside every section, bookmarks and highlights, print or export a page, and\n"
                          "prepare the readings of a feast.\n"
                          "\n"
                          "With no BOOK the reader opens your own copy of the book,\n"
                          "~/.local/share/trevok/trevok.mdb, made from the installed book the first\n"
                          "time. BOOK names a book file to open instead; a book you cannot write (an\n"
                          "installed one, or the one a build makes) is read through your own copy,\n"
                          "where your notes go, and a changed text of it is taken into that copy as a\n"
                          "new edition. A book kept in a Jet database (the .mdb of Access 97 to 2003)\n"
                          "is taken into your own copy with its notes, and is never written.\n"
                          "\n"
                          "  -h, --help      show this help and exit\n"
                          "  -v, --version   show the version and exit\n"
                          "  --              what follows is a book's name, even if it starts with -\n"
                          "\n"
                          "Qt's own options (-platform, -style, -display, ...) are understood too.\n"
                          "Exit status: 0 when the reader ends normally, 1 when the book cannot be\n"
                          "found or opened, 2 for a command line it cannot follow.\n"
                          "The files the reader keeps are listed in trevok(1).\n");
}

// TREVOK_VERSION is joined to its neighbours at compile time, so it must be a quoted string
// literal.
QString versionText() { return QStringLiteral("trevok " TREVOK_VERSION "\n"); }

QString refusalText(const QString &error)
{
    return QStringLiteral("trevok: %1\nTry 'trevok --help' for more information.\n").arg(error);
}
