// Runs the dialogue over training programs in one process that ends
// normally, so that a build instrumented for profile-guided optimisation
// writes its profile (the shipped program ends without the exit handlers
// that would write it). What the dialogue writes is thrown away.
//
// Usage: fosk_training RULES INPUT [RULES INPUT]...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "app/dialogue.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: fosk_training RULES INPUT [RULES INPUT]...\n");
    return 2;
  }
  int discard = ::open("/dev/null", O_WRONLY);
  for (int i = 1; i + 1 < argc; i += 2) {
    int input = ::open(argv[i + 1], O_RDONLY);
    if (discard < 0 || input < 0 || ::dup2(input, 0) < 0) {
      std::fprintf(stderr, "fosk_training: cannot open %s\n", argv[i + 1]);
      return 2;
    }
    ::close(input);
    fosk::Sink output(discard, false, fosk::ascii_symbol("stdout"));
    try {
      fosk::main({fosk::make_string(fosk::ascii_text(argv[i]))}, output);
      output.flush();
    } catch (const fosk::Error& error) {
      std::fprintf(stderr, "fosk_training: %s: %s\n", argv[i], error.what());
      return 1;
    }
  }
  return 0;
}
