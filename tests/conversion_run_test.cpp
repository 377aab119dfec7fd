#include "engine/convert/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/io/output_file.h"
#include "engine/messages.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::Convert;
using testing::ConversionResult;
using testing::ReadFile;
using testing::Records;
using testing::TempDir;
using testing::WriteFile;

constexpr CpuProfile kH8 = CpuProfile::H8_3664;
constexpr CpuProfile kOthers = CpuProfile::Others;

const std::vector<std::string_view> kThreeLines = {"10 print \"Hello\" 'greeting", "",
                                                   "\t20 goto 10"};

TEST(RunConversion, PreparesEncodesAndClosesTheImage) {
  const ConversionResult result = Convert(kH8, "$4000", kThreeLines);
  EXPECT_EQ(result.records,
            Records({"S1134000000A0F5052494E54202248656C6C6F22AE", "S105401020008A",
                     "S10F4012001409474F544F2031300000C7", "S107401E0000010099",
                     "S9030100FB"}));
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(result.destAddr, 0x4022);
  EXPECT_EQ(result.outcome, "convert done.");
}

TEST(RunConversion, UnreadableAddressUnderH8StopsAfterTheFirstLine) {
  const ConversionResult result = Convert(kH8, "", kThreeLines);
  EXPECT_EQ(result.messages, std::vector<std::string>(2, std::string(kAddressMessage)));
  EXPECT_EQ(result.records.find("S2"), 0u);
  EXPECT_EQ(result.records.find("474F544F"), std::string::npos) << "line 20 is not written";
  EXPECT_EQ(result.outcome, "convert result is invalid.");
}

TEST(RunConversion, UnreadableAddressUnderOthersIsItsUsualAddress) {
  const ConversionResult result = Convert(kOthers, "", kThreeLines);
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(result.records.substr(0, 10), "S214010000");
  EXPECT_EQ(result.outcome, "convert done.");
}

TEST(RunConversion, RefusedLineNumberEndsTheRunAfterItsLine) {
  const ConversionResult result = Convert(kH8, "$4000", {"10 A=1", "70000 END", "80 END"});
  EXPECT_EQ(result.messages, std::vector<std::string>{std::string(kLineNumberMessage)});
  EXPECT_EQ(result.records, Records({"S10B4000000A05413D310000F6", "S10B4008117000454E44000054",
                                     "S107401000000100A7", "S9030100FB"}));
  EXPECT_EQ(result.outcome, "convert result is invalid.");
}

TEST(RunConversion, NoConvertibleLineWritesTheEndRecordAlone) {
  for (const auto& lines : {std::vector<std::string_view>{},
                            std::vector<std::string_view>{"' comment", "", "   ", "PRINT 1"}}) {
    const ConversionResult result = Convert(kH8, "$4000", lines);
    EXPECT_EQ(result.records, Records({"S107400000000100B7", "S9030100FB"}));
    EXPECT_EQ(result.outcome, "convert done.");
  }
}

// A Ctrl-Z stops the run without making it invalid; the end record follows
// directly behind the line.
TEST(RunConversion, CtrlZStopsTheRunAfterACompleteLine) {
  const ConversionResult result = Convert(kH8, "$4000", {"10 A\x1a" "B", "20 END"});
  EXPECT_EQ(result.records,
            Records({"S1094000000A0341000068", "S107400600000100B1", "S9030100FB"}));
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(result.outcome, "convert done.");
}

// Longer lines are cut to 255 characters like shorter ones, not refused.
TEST(RunConversion, LinesOver257CharactersAreCutTo255) {
  const std::string line = "1 " + std::string(400, 'b');
  const ConversionResult result = Convert(kH8, "$4000", {line});
  const std::string image = testing::ImageOf(result.records);
  EXPECT_EQ(image.substr(0, 3), testing::Bytes("00 01 FF"));  // L = 253, S = 255
  EXPECT_EQ(image.substr(3, 253), std::string(253, 'B'));
  EXPECT_EQ(result.outcome, "convert done.");
}

TEST(RunConversionToFile, EmptiesAnExistingFileFirst) {
  TempDir dir;
  const std::string path = dir / "prog.mot";
  WriteFile(path, std::string(10000, 'x'));
  testing::RecordedMessages messages;
  const std::vector<std::string_view> lines = {"10 PRINT 1"};
  EXPECT_EQ(testing::ConvertToFile(lines, path, messages), "convert done.");
  EXPECT_EQ(ReadFile(path), Records({"S10F4000000A095052494E5420310000BF",
                                     "S107400C00000100AB", "S9030100FB"}));
}

TEST(RunConversionToFile, FailsWhenTheFileCannotBeCreated) {
  TempDir dir;
  const std::string path = dir / "missing/prog.mot";
  testing::RecordedMessages messages;
  const std::vector<std::string_view> lines = {"10 PRINT 1"};
  try {
    testing::ConvertToFile(lines, path, messages);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " を作成できません");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // Once the cause has gone, the same run succeeds.
  std::filesystem::create_directory(dir / "missing");
  EXPECT_EQ(testing::ConvertToFile(lines, path, messages), "convert done.");
}

TEST(RunConversionToFile, AFolderCannotBeTheOutput) {
  TempDir dir;
  testing::RecordedMessages messages;
  EXPECT_THROW(testing::ConvertToFile({}, dir.path().string(), messages), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// Japanese outside strings reaches the board as written: テ (83 65) is not
// raised to ウ (83 45), under either profile.
TEST(RunConversion, JapaneseOutsideStringsIsStoredAsWritten) {
  const std::string text = "10 rem \x83\x65\x83\x58\x83\x67\r\n";
  for (const CpuProfile profile : {CpuProfile::H8_3664, CpuProfile::Others}) {
    const std::string image = testing::ImageOf(testing::ConvertText(profile, "$4000", text).records);
    EXPECT_NE(image.find("REM \x83\x65\x83\x58\x83\x67"), std::string::npos)
        << testing::Escaped(image);
  }
}

}  // namespace
}  // namespace tobrin
