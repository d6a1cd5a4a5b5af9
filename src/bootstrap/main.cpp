/*
 * Hands the process to startProgram, whose result is the exit code.
 */
#include "bootstrap/startup.h"

int main(int argc, char *argv[]) { return startProgram(argc, argv); }
