// A bare Qt window with a text box: the floor the reader's start-up is measured
// against. It opens where and as large as the reader's window does (98 % of the
// screen's width, 95 % of its height, at the top left), since painting a larger
// window costs more under a real X server.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const qint64 started = argc > 1 ? QByteArray(argv[1]).toLongLong() : 0;
    QMainWindow window;
    auto *text = new QPlainTextEdit(&window);
    text->setPlainText(QStringLiteral("A bare window with a text box."));
    window.setCentralWidget(text);
    QWidget *viewport = text->viewport();
    FirstPaint probe(started, [viewport](QObject *painted) { return painted == viewport; });
    app.installEventFilter(&probe);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window.setGeometry(QRect(area.topLeft(), QSize(int(0.98 * area.width()), int(0.95 * area.height()))));
    }
    window.show();
    return QApplication::exec();
}
