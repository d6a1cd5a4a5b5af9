// A bare Qt window with a text box: the floor the reader's start-up is measured against.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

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
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
