/*
 * Hands the whole run to run_program, which ends the process itself.
 */
#include "app/program.hpp"

int main(int argc, char** argv) { return fosk::run_program(argc, argv); }
