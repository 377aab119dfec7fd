// Messages fill their values in order, or where a translation puts them.

#include <gtest/gtest.h>

#include <string>

#include "engine/messages.h"

namespace tobrin {
namespace {

TEST(FormatTest, FillsValuesInOrderOrByPosition) {
  const struct {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"%s: %s bytes", "prog.mot: 68 bytes"},
      {"%2$s バイト: %1$s", "68 バイト: prog.mot"},   // reordered, as a translation may
      {"%1$s, %1$s", "prog.mot, prog.mot"},           // the same value twice
      {"%s %s %s", "prog.mot 68 %s"},                 // one value too many asked: kept
      {"%3$s", "%3$s"},                                // no third value
      {"100% done: %s", "100% done: prog.mot"},       // a percent sign that fills nothing
      {"%d%", "%d%"},
      {"%0$s", "%0$s"},
      {"%", "%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Format(c.pattern, {"prog.mot", "68"}), c.expected);
  }
}

}  // namespace
}  // namespace tobrin
