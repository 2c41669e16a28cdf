/*
 * Hands the arguments to runTelkaro and returns its result as the exit code.
 */
#include "gui/Application.h"

int main(int argc, char **argv) { return telkaro::runTelkaro(argc, argv); }
