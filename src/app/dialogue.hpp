#pragma once

#include <vector>

#include "terms/sink.hpp"
#include "terms/term.hpp"

namespace fosk {

// The program's main operation: with no argument the usage line; otherwise
// the rules of the file named by the first argument, then the dialogue of
// prompt, read, reduce and write until the input ends. Answers the status.
int main(const std::vector<Term>& arguments, Sink& output);

}  // namespace fosk
