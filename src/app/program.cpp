#include "app/program.hpp"

#include <cstdio>

namespace fosk {

int run_program(int argc, char**) {
  if (argc < 2) {
    std::fputs("Uso: fosk <archivo>\n", stdout);
    return 0;
  }
  return 0;
}

}  // namespace fosk
