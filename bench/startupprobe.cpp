// The reader's own start (settings, splash, main window, the book opened and
// its first page composed), ending at the first paint of the page pane with
// the page's text in it.
#include "firstpaint.h"

#include "app/textbox.h"
#include "bootstrap/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const qint64 started = argc > 1 ? QByteArray(argv[1]).toLongLong() : 0;
    // The program's own start, with a watch on its paints; the time is the
    // probe's argument, not the program's.
    int programArguments = 1;
    return startProgram(programArguments, argv, [started](QApplication &app) {
        app.installEventFilter(new FirstPaint(
            started,
            [](QObject *painted) {
                const auto *page = qobject_cast<const TextBox *>(painted->parent());
                return page && page->objectName() == QLatin1String("txtMain") && painted == page->viewport()
                    && !page->text().isEmpty();
            },
            &app));
    });
}
