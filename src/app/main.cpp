/*
 * Begins the heap and font preparations before QApplication exists, and returns runProgram's
 * result as exit code.
 */
#include "app/fontwarmup.h"
#include "app/hugepageheap.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    backHeapWithHugePages();
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    nameProgram();
    return runProgram();
}
