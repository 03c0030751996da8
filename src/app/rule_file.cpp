#include "app/rule_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/reader.hpp"
#include "terms/source.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

std::string path_bytes(const Term& path) {
  std::string bytes;
  for (char16_t c : as<String>(path).chars) bytes.push_back(static_cast<char>(c));
  return bytes;
}

// Opening a FIFO waits for its writer; the interrupt key ends that wait with
// its own report.
int open_for_reading(const std::string& bytes) {
  for (;;) {
    int fd = ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
    poll_interrupt();
  }
}

// A directory opens on this platform but is no file to read rules from.
int open_rule_file(const Term& path) {
  std::string bytes = path_bytes(path);
  int fd = bytes.find('\0') == std::string::npos ? open_for_reading(bytes) : -1;
  struct stat status;
  if (fd >= 0 && (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    throw Error::failed_call("Can't open file", ascii_symbol("call-with-input-file"),
                             {path, make_procedure()});
  }
  return fd;
}

// One rule, or the false value at the end of the file.
Term leer_definicion(Source& source) {
  Term left = read_datum(source);
  if (left.is_constant(Constant::Eof)) return kFalse;
  Term right = read_datum(source);
  if (right.is_constant(Constant::Eof)) return kFalse;
  return cons(std::move(left), std::move(right));
}

}  // namespace

Term read_rules(Source& source) {
  Term accumulator = kNil;
  for (Term rule = leer_definicion(source); !rule.is_false(); rule = leer_definicion(source)) {
    accumulator = cons(std::move(rule), std::move(accumulator));
  }
  return reverse(accumulator);
}

Term leer_reglamento(const Term& path) {
  int fd = open_rule_file(path);
  Term rules;
  {
    Source source(fd, path);
    rules = read_rules(source);
  }
  ::close(fd);
  return rules;
}

}  // namespace fosk
