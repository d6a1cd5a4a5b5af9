#include "app/fontwarmup.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    nameProgram();
    return runProgram();
}
