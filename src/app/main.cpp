#include "app/fontwarmup.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    // Both names make the settings file ~/.config/trevok/trevok.conf; no display
    // name is set, so window captions read exactly as the program sets them.
    QCoreApplication::setOrganizationName(QStringLiteral("trevok"));
    QCoreApplication::setApplicationName(QStringLiteral("trevok"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trevok.Trevok"));
    return runProgram();
}
