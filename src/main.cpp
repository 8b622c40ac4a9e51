/*
 * Entry point that hands the command line to run_main and exits with its status.
 */
#include "commands/run.h"

int main(int argc, char** argv) { return quorvane::run_main(argc, argv); }
