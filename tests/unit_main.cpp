// The main of every unit-test program. The library keeps its records in globals, as on the board, and a test leaves
// them as it ends, so a test after another in the same process starts from what the first left: its failures would
// not be its own. A program therefore runs one test, once; ctest runs each test in a process of its own.
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kRefused = 2;

class OneTestAProcess : public ::testing::EmptyTestEventListener {
 public:
  explicit OneTestAProcess(std::string_view path) : path_(path) {
    const std::size_t slash = path.rfind('/');
    name_ = path.substr(slash + 1);
    const std::string_view folder = path.substr(0, slash == std::string_view::npos ? 0 : slash);
    const std::string_view tests = "/tests";
    build_ = folder.ends_with(tests) ? folder.substr(0, folder.size() - tests.size()) : "BUILD-FOLDER";
  }

  // The filter has been applied by now, and nothing has run.
  void OnTestIterationStart(const ::testing::UnitTest& unit_test, int /*iteration*/) override {
    const int selected = unit_test.test_to_run_count();
    const int repeat = GTEST_FLAG_GET(repeat);
    if (selected <= 1 && repeat == 1) return;
    if (selected > 1) {
      std::fprintf(stderr, "%s: refused: %d tests selected.\n", name_.c_str(), selected);
    } else {
      std::fprintf(stderr, "%s: refused: --gtest_repeat=%d.\n", name_.c_str(), repeat);
    }
    std::fprintf(stderr,
                 "The library's records are global and carry over from one test to the next, so a test program runs "
                 "one test, once.\n"
                 "  one test:  %s --gtest_filter=Suite.Test   (--gtest_list_tests names them)\n"
                 "  all:       ctest --test-dir %s -L %s\n",
                 path_.c_str(), build_.c_str(), name_.c_str());
    std::fflush(stderr);
    std::_Exit(kRefused);
  }

 private:
  std::string path_;
  std::string name_;
  std::string build_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  // Ahead of the printer, so that a refused run prints nothing else.
  ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new OneTestAProcess(argv[0]));
  if (printer != nullptr) listeners.Append(printer);
  return RUN_ALL_TESTS();
}
