// A run whose output fails part-way must not leave a file behind, nor report
// an outcome.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/convert/conversion_run.h"
#include "engine/error.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

// A program whose records take far more than one output block.
std::vector<std::string> LargeProgram() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 20000; ++n) lines.push_back(std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"");
  return lines;
}

// Limits the size of the files this process writes, for the test's length.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int);
};

TEST(WriteFailure, PartialFileIsRemovedAndTheErrorNamesIt) {
  testing::TempDir dir;
  const std::string path = dir / "prog.mot";
  const std::vector<std::string> program = LargeProgram();
  const std::vector<std::string_view> lines(program.begin(), program.end());
  testing::RecordedMessages messages;
  {
    FileSizeLimit limit(100 * 1024);
    try {
      const std::string outcome = testing::ConvertToFile(lines, path, messages, CpuProfile::Others, "$0");
      FAIL() << "reported " << outcome;
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " に書き込めません");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WriteFailure, ADeviceThatRefusesWritesIsNotRemoved) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  testing::RecordedMessages messages;
  const std::vector<std::string_view> lines = {"10 PRINT 1"};
  EXPECT_THROW(testing::ConvertToFile(lines, "/dev/full", messages),
               FileError);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

// The same through the stream alone: a sink that takes N bytes, then fails.
class FailingSink : public ByteSink {
 public:
  explicit FailingSink(std::size_t capacity) : capacity_(capacity) {}
  bool Write(std::string_view bytes) override {
    if (bytes.size() > capacity_) return false;
    capacity_ -= bytes.size();
    return true;
  }

 private:
  std::size_t capacity_;
};

TEST(WriteFailure, StreamReportsTheFirstRefusedBlock) {
  const std::vector<std::string> program = LargeProgram();
  const std::vector<std::string_view> lines(program.begin(), program.end());
  for (std::size_t capacity : {std::size_t{0}, OutputStream::kBlockSize * 2}) {
    FailingSink sink(capacity);
    testing::RecordedMessages messages;
    LinesInMemory source(lines);
    EXPECT_THROW(RunConversion(TraitsOf(CpuProfile::Others), 0, source, sink, messages), OutputFailed)
        << capacity;
  }
}

}  // namespace
}  // namespace tobrin
