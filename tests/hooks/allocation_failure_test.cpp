#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "terms/test_hooks.hpp"

#ifdef FOSK_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace fosk {
namespace {

// Each task is a run of the program itself: a rule file loaded, then a
// dialogue, ending at the end of input or with one error report. Between
// them they read and write every kind of datum, numbers of every kind among
// them (the GMP allocations), and form a report of each shape.
struct Task {
  const char* name;
  const char* rules;
  const char* input;
};

constexpr const char* kRules =
    "; Peano addition, and right sides that build data of every kind\n"
    "(suma 0 Y) Y\n"
    "(suma (s X) Y) (s (suma X Y))\n"
    "(par X Y) #(X Y)\n"
    "(grande) 123456789012345678901234567890\n"
    "(datos S) (\"a\\tb\" S #\\a #\\space |c d| clave: 1/3 -2.5e-7 1.5+2i #f64(1.5) #u8(255))\n";

constexpr Task kTasks[] = {
    {"end of input", kRules,
     "(suma (s (s 0)) (s 0))\n(par \"x y\" [q . r])\n(grande)\n(datos 'z) (datos `(,a ,@b))\n"},
    {"failed call over several lines", kRules,
     "(suma (s 0) 0)\n(f . #(1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
     "30 31 32 33 34 35 36 37 38 39 40))\n"},
    {"division by zero in a numeral", kRules, "(grande)\n123456789012345678901234567890/0\n"},
    {"malformed datum", kRules, "(datos 1)\n(a #\\nonesuch)\n"},
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string contents_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The leak check of the sanitizer build, made before the process ends: at
// that point everything that the run still holds must be reachable.
void look_for_leaks(int) {
#ifdef FOSK_SANITIZED
  __lsan_do_recoverable_leak_check();
#endif
}

// Runs of the program in child processes, several at a time, each with the
// allocation of its number and every one after it failing (none for 0).
class AllocationFailure : public ::testing::Test {
 protected:
  static constexpr int kRunsAtOnce = 8;

  void SetUp() override {
    char pattern[] = "/tmp/fosk-allocation-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + directory_).c_str()); }

  // The outcomes of the runs with the allocations first, first + 1, ...
  std::vector<Outcome> runs(const Task& task, std::uint64_t first, int count) {
    const std::string rules = directory_ + "/rules", input = directory_ + "/input";
    write_file(rules, task.rules);
    write_file(input, task.input);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
      pid_t child = ::fork();
      if (child == 0) run_in_child(rules, input, i, first + static_cast<std::uint64_t>(i));
      children.push_back(child);
    }
    std::vector<Outcome> outcomes;
    for (int i = 0; i < count; ++i) {
      int wait_status = 0;
      ::waitpid(children[static_cast<std::size_t>(i)], &wait_status, 0);
      Outcome outcome;
      outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
      outcome.out = contents_of(output_path(i, "out"));
      outcome.err = contents_of(output_path(i, "err"));
      outcomes.push_back(outcome);
    }
    return outcomes;
  }

  [[noreturn]] void run_in_child(const std::string& rules, const std::string& input, int slot,
                                 std::uint64_t failing_allocation) {
    redirect(input, 0, O_RDONLY);
    redirect(output_path(slot, "out"), 1, O_WRONLY | O_CREAT | O_TRUNC);
    redirect(output_path(slot, "err"), 2, O_WRONLY | O_CREAT | O_TRUNC);
    allocations_before_failure = failing_allocation;
    at_program_end = look_for_leaks;
    std::string program = "fosk";
    char* argv[] = {program.data(), const_cast<char*>(rules.c_str()), nullptr};
    run_program(2, argv);
    std::_Exit(99);  // the program ends the process itself
  }

  std::string output_path(int slot, const char* stream) const {
    return directory_ + "/" + stream + std::to_string(slot);
  }

  static void redirect(const std::string& path, int fd, int flags) {
    int opened = ::open(path.c_str(), flags, 0600);
    ::dup2(opened, fd);
    ::close(opened);
  }

  std::string directory_;
};

TEST_F(AllocationFailure, EveryAllocationOfATaskMayFailAndEachFailureIsAHeapOverflow) {
  constexpr std::uint64_t kMostAllocations = 100000;
  for (const Task& task : kTasks) {
    const Outcome complete = runs(task, 0, 1).front();
    ASSERT_TRUE(complete.status == 0 || complete.status == 1) << task.name << "\n" << complete.err;
    std::uint64_t failing = 1;
    bool completed = false;
    while (!completed && failing < kMostAllocations) {
      for (const Outcome& outcome : runs(task, failing, kRunsAtOnce)) {
        completed = outcome.status == complete.status && outcome.out == complete.out && outcome.err == complete.err;
        if (completed) break;
        ASSERT_EQ(outcome.status, 1) << task.name << ", allocation " << failing << "\n" << outcome.err;
        ASSERT_EQ(outcome.err, "*** ERROR -- Heap overflow\n") << task.name << ", allocation " << failing;
        ASSERT_EQ(complete.out.compare(0, outcome.out.size(), outcome.out), 0)
            << task.name << ", allocation " << failing << ": the output before the failure changed\n"
            << outcome.out;
        ++failing;
      }
    }
    EXPECT_TRUE(completed) << task.name << " never completed";
    EXPECT_GT(failing, 1u) << task.name << " allocated nothing";
  }
}

}  // namespace
}  // namespace fosk
