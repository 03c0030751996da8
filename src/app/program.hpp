#pragma once

namespace fosk {

// The program's entry: hands the arguments after the program's name to
// `main` and answers the exit status.
int run_program(int argc, char** argv);

}  // namespace fosk
