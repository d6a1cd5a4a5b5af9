// The reader's own start (settings, splash, main window, the book opened and
// its first page composed), ending at the first paint of the page pane with
// the page's text in it.
#include "firstpaint.h"

#include "app/fontwarmup.h"
#include "app/hugepageheap.h"
#include "app/startup.h"
#include "app/textbox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // As the program's main() does, then the program itself.
    backHeapWithHugePages();
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    const qint64 started = argc > 1 ? QByteArray(argv[1]).toLongLong() : 0;
    nameProgram();
    FirstPaint probe(started, [](QObject *painted) {
        const auto *page = qobject_cast<const TextBox *>(painted->parent());
        return page && page->objectName() == QLatin1String("txtMain") && painted == page->viewport()
            && !page->text().isEmpty();
    });
    app.installEventFilter(&probe);
    return runProgram();
}
