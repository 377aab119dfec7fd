// The pane's find, go-to and follow-a-reference: the search over UTF-16
// text, the rows' line numbers and references as the engine reads them, and
// the commands through a fake view.

#include "ui/pane_navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_form_view.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "ui/form_logic.h"
#include "ui/pane_lines.h"
#include "ui/status_line.h"
#include "ui/text_search.h"

namespace tobrin {
namespace {

using ui::FindAction;
using ui::FindRequest;
using ui::PanePlace;
using ui::SearchHit;
using ui::SearchOptions;

// Places and lengths count UTF-16 units. A hit holds the start, the length and whether the search
// went round an end of the text; the two options are keeping case and whole words, in that order.
struct SearchCase {
  const char* name;
  std::u16string text;
  std::u16string pattern;
  std::size_t from;
  bool backwards;
  SearchOptions options;
  std::optional<SearchHit> hit;
};

TEST(TextSearch, FindsAsTheOptionsSay) {
  // A backward search takes a match only if it ends at or before from: in "ab ab ab", 8 gives the
  // match at 6, while 6 gives the one at 3. In "10 A=AB" from 4, the A at 5 is refused as a whole
  // word because B follows, so the search wraps to the A at 3.
  const SearchCase cases[] = {
      {"case folded", u"10 goto 20", u"GOTO", 0, false, {}, SearchHit{3, 4, false}},
      {"case kept", u"10 goto 20", u"GOTO", 0, false, {true, false}, std::nullopt},
      {"case kept, found", u"goto GOTO", u"GOTO", 0, false, {true, false}, SearchHit{5, 4, false}},
      {"full-width letters folded", u"ＡＢＣ", u"ａｂｃ", 0, false, {}, SearchHit{0, 3, false}},
      {"on from the place", u"ab ab ab", u"ab", 1, false, {}, SearchHit{3, 2, false}},
      {"wraps to the start", u"ab ab", u"ab", 4, false, {}, SearchHit{0, 2, true}},
      {"empty pattern", u"abc", u"", 0, false, {}, std::nullopt},
      {"not there", u"abc", u"x", 0, false, {}, std::nullopt},
      {"pattern longer than text", u"ab", u"abc", 0, false, {}, std::nullopt},
      {"whole word inside a name", u"10 A=AB", u"A", 4, false, {false, true}, SearchHit{3, 1, true}},
      {"whole word at a row's end", u"10 X=A\n20 AB", u"A", 0, false, {false, true}, SearchHit{5, 1, false}},
      {"whole word at a row's start", u"AB\nA", u"A", 0, false, {false, true}, SearchHit{3, 1, false}},
      {"whole word of signs", u"a<=b", u"<=", 0, false, {false, true}, SearchHit{1, 2, false}},
      {"Japanese", u"10 REM テスト", u"テスト", 0, false, {}, SearchHit{7, 3, false}},
      {"Japanese whole word", u"テストだ テスト", u"テスト", 0, false, {false, true}, SearchHit{5, 3, false}},
      {"Japanese after a full stop", u"ああ。テスト", u"テスト", 0, false, {false, true}, SearchHit{3, 3, false}},
      {"surrogate pair found whole", u"a\U00020B9Fb", u"\U00020B9F", 0, false, {}, SearchHit{1, 2, false}},
      {"half a pair is no match", u"\U00020B9F", u"\xDF9F", 0, false, {}, std::nullopt},
      {"backwards from the end", u"ab ab ab", u"ab", 8, true, {}, SearchHit{6, 2, false}},
      {"backwards passes the match it ends at", u"ab ab ab", u"ab", 6, true, {}, SearchHit{3, 2, false}},
      {"backwards wraps to the end", u"ab ab", u"ab", 1, true, {}, SearchHit{3, 2, true}},
      {"backwards at the start wraps", u"xab", u"ab", 0, true, {}, SearchHit{1, 2, true}},
      {"place beyond the text", u"ab", u"ab", 99, false, {}, SearchHit{0, 2, true}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SearchHit> hit = c.backwards ? ui::FindBackward(c.text, c.pattern, c.from, c.options)
                                                     : ui::FindForward(c.text, c.pattern, c.from, c.options);
    EXPECT_EQ(hit, c.hit);
  }
}

TEST(TextSearch, ReplacesEveryMatchAsOneRange) {
  // The range counts in the old text, from the first match to the end of the last: the first row
  // and its break take 11 units, so the second goto covers 14 to 18. The new text includes what
  // lies unchanged between the matches.
  const ui::Replacement some = ui::ReplaceAll(u"10 GOTO 20\n20 goto 10\n30 END", u"goto", u"GO TO", {});
  EXPECT_EQ(some.count, 2u);
  EXPECT_EQ(some.from, 3u);
  EXPECT_EQ(some.to, 18u);
  EXPECT_EQ(some.text, u"GO TO 20\n20 GO TO");
  // A match the replacement makes is not replaced again.
  const ui::Replacement grown = ui::ReplaceAll(u"aa", u"a", u"aa", {});
  EXPECT_EQ(grown.text, u"aaaa");
  EXPECT_EQ(grown.count, 2u);
  EXPECT_EQ(ui::ReplaceAll(u"abc", u"x", u"y", {}).count, 0u);
  EXPECT_EQ(ui::ReplaceAll(u"abc", u"", u"y", {}).count, 0u);
  // AB is no whole word A and lies behind the last match, so it is outside the range and the text
  // is Z alone.
  EXPECT_EQ(ui::ReplaceAll(u"A AB", u"A", u"Z", {false, true}).text, u"Z");
}

TEST(PaneLines, ReadsTheLineNumberAsTheConversionDoes) {
  // Blanks and tabs before the number are skipped and leading zeros dropped. 4294967295 is the
  // largest value of 32 bits; one more gives no number instead of wrapping to 0.
  const struct {
    std::u16string row;
    std::optional<std::uint32_t> number;
  } cases[] = {
      {u"300 PRINT", 300u},
      {u"  \t300PRINT", 300u},
      {u"0010 REM", 10u},
      {u"PRINT 300", std::nullopt},
      {u"", std::nullopt},
      {u"4294967295 END", 4294967295u},
      {u"4294967296 END", std::nullopt},
      {u"\u3000300 END", std::nullopt},  // an ideographic blank is no blank to the board
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row.begin(), c.row.end()));
    EXPECT_EQ(ui::LineNumberOfRow(c.row), c.number);
  }
}

TEST(PaneLines, FindsTheReferencesInTheRowsColumns) {
  using R = ui::RowReference;
  // A reference is its column, its length and the line number it names. Columns count UTF-16
  // units, not characters: in the surrogate pair case the pair fills 7 and 8, which puts 70 at 17.
  const struct {
    const char* name;
    std::u16string row;
    std::vector<R> references;
  } cases[] = {
      {"goto", u"10 GOTO 300", {R{8, 3, 300}}},
      {"small letters, blanks before", u"  10 gosub 300", {R{11, 3, 300}}},
      {"then and else", u"10 IF A THEN 100 ELSE 200", {R{13, 3, 100}, R{22, 3, 200}}},
      {"on list", u"10 ON X GOTO 100,200,300", {R{13, 3, 100}, R{17, 3, 200}, R{21, 3, 300}}},
      {"restore", u"10 RESTORE 300", {R{11, 3, 300}}},
      {"behind Japanese", u"10 PRINT \"テスト\":GOTO 50", {R{20, 2, 50}}},
      {"behind a surrogate pair", u"10 A$=\"\U00020B9F\":GOSUB 70", {R{17, 2, 70}}},
      {"in a string", u"10 PRINT \"GOTO 30\"", {}},
      {"after a comment", u"10 A=1 ' GOTO 30", {}},
      {"an expression", u"10 GOTO A", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::ReferencesOfRow(c.row), c.references);
  }
}

TEST(PaneLines, PicksTheReferenceUnderTheCursor) {
  // The three numbers stand at 14 to 17, 18 to 21 and 27 to 30, ends exclusive. The first
  // reference whose end is not before the column is taken, so 17, on the comma, still gives 100
  // and 23, on GOTO, gives 300. Beyond the last one, as at 99, the last is kept.
  const std::u16string row = u"10 ON X GOSUB 100,200:GOTO 300";
  const struct {
    std::size_t column;
    std::uint32_t target;
  } cases[] = {{0, 100}, {8, 100}, {14, 100}, {17, 100}, {18, 200}, {21, 200}, {23, 300}, {30, 300}, {99, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    ASSERT_TRUE(ui::ReferenceAt(row, c.column));
    EXPECT_EQ(ui::ReferenceAt(row, c.column)->target, c.target);
  }
  EXPECT_FALSE(ui::ReferenceAt(u"10 PRINT", 3));
}

// A navigation over a fake view holding a short program.
class PaneNavigationTest : public ::testing::Test {
 protected:
  // The final line break makes a fifth, empty row, which the go-to cases rely on. Rows count from
  // 1 and columns from 0 in a PanePlace.
  PaneNavigationTest() { view.pane = u"10 GOSUB 100\n20 goto 10\n100 PRINT \"テスト\"\n110 RETURN\n"; }

  FakeView view;
  ui::PaneNavigation navigation{view};
};

TEST_F(PaneNavigationTest, FindsOnAndBackAndWraps) {
  // The request is the pattern, the replacement, keeping case and whole words. With case folded,
  // GO matches the start of GOSUB in row 1 and of goto in row 2, and nothing else in the program.
  navigation.Act({u"GO", u"", false, false}, FindAction::Next);
  EXPECT_EQ(view.selStart, (PanePlace{1, 3}));
  EXPECT_EQ(view.Selected(), u"GO");
  // The command carries no pattern, so it goes on with the one Act was last given.
  navigation.RunCommand(ui::design::Command::FindNext);
  EXPECT_EQ(view.selStart, (PanePlace{2, 3}));
  navigation.RunCommand(ui::design::Command::FindNext);  // round the end
  EXPECT_EQ(view.selStart, (PanePlace{1, 3}));
  navigation.RunCommand(ui::design::Command::FindPrevious);  // round the start
  EXPECT_EQ(view.selStart, (PanePlace{2, 3}));
  // With case kept, goto in row 2 no longer matches, so the search wraps to GOSUB.
  navigation.Act({u"GO", u"", true, false}, FindAction::Next);
  EXPECT_EQ(view.selStart, (PanePlace{1, 3}));
  navigation.Act({u"テスト", u"", false, false}, FindAction::Previous);
  EXPECT_EQ(view.selStart, (PanePlace{3, 11}));
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(PaneNavigationTest, SaysWhatItCannotFindAndLeavesTheSelection) {
  view.selStart = view.selEnd = {2, 1};
  navigation.Act({u"GOTO X", u"", false, false}, FindAction::Next);
  EXPECT_EQ(view.messages, Texts{"Cannot find \"GOTO X\"."});
  EXPECT_EQ(view.selEnd, (PanePlace{2, 1}));
}

TEST_F(PaneNavigationTest, FindNextWithNothingToFindOpensTheDialog) {
  navigation.RunCommand(ui::design::Command::FindNext);
  ASSERT_EQ(view.findDialogs.size(), 1u);
  EXPECT_FALSE(view.findDialogs[0].first);
  // Find takes the selection on one row as what to look for.
  view.selStart = {3, 4};
  view.selEnd = {3, 9};
  navigation.RunCommand(ui::design::Command::Replace);
  ASSERT_EQ(view.findDialogs.size(), 2u);
  EXPECT_TRUE(view.findDialogs[1].first);
  EXPECT_EQ(view.findDialogs[1].second.pattern, u"PRINT");
}

TEST_F(PaneNavigationTest, ReplacesTheMatchSelectedThenSelectsTheNext) {
  // Not a match selected: the first is found first.
  navigation.Act({u"gosub", u"GOSUB!", false, false}, FindAction::Replace);
  EXPECT_EQ(view.Selected(), u"GOSUB");
  EXPECT_TRUE(view.undo.empty());
  // The same request now finds its match selected and replaces it. The match was found with case
  // folded, but the replacement goes in as typed.
  navigation.Act({u"gosub", u"GOSUB!", false, false}, FindAction::Replace);
  EXPECT_EQ(view.pane.substr(0, 14), u"10 GOSUB! 100\n");
  EXPECT_EQ(view.undo.size(), 1u);
  EXPECT_TRUE(view.modified);
}

TEST_F(PaneNavigationTest, ReplacesEveryMatchAsOneEditTheUndoTakesBack) {
  const std::u16string before = view.pane;
  // The rows hold 3, 2, 2 and 1 zeros, so 8 matches. The zeros put in are not searched again, or
  // the replacing would not end.
  navigation.Act({u"0", u"00", false, false}, FindAction::ReplaceAll);
  EXPECT_EQ(view.pane, u"100 GOSUB 10000\n200 goto 100\n10000 PRINT \"テスト\"\n1100 RETURN\n");
  EXPECT_EQ(view.messages, Texts{"Replaced 8 matches."});
  view.Undo();
  EXPECT_EQ(view.pane, before);
  navigation.Act({u"ZZZ", u"", false, false}, FindAction::ReplaceAll);
  EXPECT_EQ(view.messages.back(), "Cannot find \"ZZZ\".");
}

TEST_F(PaneNavigationTest, GoesToALineNumberOrARow) {
  // A bare number is looked up as a program line, one behind # counts rows of the pane. Full-width
  // digits and signs are read like the narrow ones. A missing line is told with the next higher
  // one, if there is one: 50 names 100, but 200 lies past the last line, 110. A number too large
  // for 32 bits is answered like text that is no number.
  const struct {
    std::string answer;
    std::optional<PanePlace> place;  // nothing: a box instead
    std::string message;
  } cases[] = {
      {"100", PanePlace{3, 0}, ""},
      {" 20 ", PanePlace{2, 0}, ""},
      {"１１０", PanePlace{4, 0}, ""},
      {"#2", PanePlace{2, 0}, ""},
      {"＃４", PanePlace{4, 0}, ""},
      {"#5", PanePlace{5, 0}, ""},  // the empty row behind the last line break
      {"#6", std::nullopt, "There is no row 6: the text has rows 1 to 5."},
      {"#0", std::nullopt, "There is no row 0: the text has rows 1 to 5."},
      {"50", std::nullopt, "Line 50 is not in the program. The next line is 100."},
      {"200", std::nullopt, "Line 200 is not in the program."},
      {"", std::nullopt, "Type a line number (300), or # and a row number (#12)."},
      {"x1", std::nullopt, "Type a line number (300), or # and a row number (#12)."},
      {"-1", std::nullopt, "Type a line number (300), or # and a row number (#12)."},
      {"99999999999", std::nullopt, "Type a line number (300), or # and a row number (#12)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    view.messages.clear();
    // The view and navigation are shared by the cases, so each starts with the cursor at a known
    // place, the one that must become the latest back place.
    view.selStart = view.selEnd = {1, 2};
    view.goToAnswers.push_back(c.answer);
    navigation.RunCommand(ui::design::Command::GoTo);
    if (c.place) {
      EXPECT_EQ(view.selEnd, *c.place);
      EXPECT_TRUE(view.messages.empty());
      EXPECT_EQ(navigation.BackPlaces().back(), (PanePlace{1, 2}));
    } else {
      EXPECT_EQ(view.messages, Texts{c.message});
      EXPECT_EQ(view.selEnd, (PanePlace{1, 2}));
    }
  }
  // The dialog shows the last answer; Cancel goes nowhere.
  view.goToAnswers.push_back(std::nullopt);
  navigation.RunCommand(ui::design::Command::GoTo);
  EXPECT_EQ(view.goToShown.back(), "99999999999");
  EXPECT_EQ(view.selEnd, (PanePlace{1, 2}));
}

TEST_F(PaneNavigationTest, FollowsAReferenceAndGoesBack) {
  view.selStart = view.selEnd = {1, 5};  // on GOSUB
  navigation.RunCommand(ui::design::Command::FollowReference);
  EXPECT_EQ(view.selEnd, (PanePlace{3, 0}));
  view.selStart = view.selEnd = {2, 4};
  navigation.RunCommand(ui::design::Command::FollowReference);
  EXPECT_EQ(view.selEnd, (PanePlace{1, 0}));
  // Places come back latest first. Going back records no place of its own, or the last GoBack
  // would return to {2, 4}.
  navigation.RunCommand(ui::design::Command::GoBack);
  EXPECT_EQ(view.selEnd, (PanePlace{2, 4}));
  navigation.RunCommand(ui::design::Command::GoBack);
  EXPECT_EQ(view.selEnd, (PanePlace{1, 5}));
  navigation.RunCommand(ui::design::Command::GoBack);  // nothing left
  EXPECT_EQ(view.selEnd, (PanePlace{1, 5}));
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(PaneNavigationTest, SaysWhenThereIsNoReferenceOrNoLine) {
  view.selStart = view.selEnd = {4, 0};
  navigation.RunCommand(ui::design::Command::FollowReference);
  EXPECT_EQ(view.messages, Texts{"No line number is named here (GOTO, GOSUB, THEN, ELSE, RESTORE)."});
  view.pane = u"10 GOTO 15\n20 END";
  view.selStart = view.selEnd = {1, 0};
  navigation.RunCommand(ui::design::Command::FollowReference);
  EXPECT_EQ(view.messages.back(), "Line 15 is not in the program. The next line is 20.");
  // A follow that finds no target must not leave a place, or GoBack would seem to do nothing.
  EXPECT_TRUE(navigation.BackPlaces().empty());
}

TEST_F(PaneNavigationTest, KeepsOnlyTheLatestPlaces) {
  // Each turn leaves from its own column, so the places can be told apart. With five more than are
  // kept, columns 0 to 4 are dropped and 5 is the oldest left.
  for (std::size_t i = 0; i < ui::PaneNavigation::kMaxBackPlaces + 5; ++i) {
    view.selStart = view.selEnd = {2, i};
    navigation.GoTo("#1");
  }
  EXPECT_EQ(navigation.BackPlaces().size(), ui::PaneNavigation::kMaxBackPlaces);
  EXPECT_EQ(navigation.BackPlaces().front(), (PanePlace{2, 5}));
}

TEST(StatusLine, TellsThePlaceTheFileAndTheConversion) {
  using F = ui::StatusFacts;
  // The row is shown as it is, the column one higher: {2, 4} becomes column 5. A row without a
  // line number leaves that part out. File names lose their folders, with either kind of slash.
  // Index 0 shows as H8/3664 and 1 as Others, and the address appears as typed.
  const struct {
    F facts;
    std::string text;
  } cases[] = {
      {F{{1, 0}, u"", "", false, "", 1, "$10000"}, "row 1, column 1  |  no file"},
      {F{{2, 4}, u"300 PRINT", "", true, "", 1, "$10000"}, "row 2, column 5  |  line 300  |  text in no file"},
      {F{{3, 0}, u"  PRINT", "/d/prog.bas", false, "/d/prog.mot", 0, "$4000"},
       "row 3, column 1  |  prog.bas  |  converts to prog.mot, H8/3664 at $4000"},
      {F{{3, 9}, u"\t20 END", "C:\\d\\prog.bas", true, "C:\\d\\prog.mot", 1, "0x8000"},
       "row 3, column 10  |  line 20  |  prog.bas, edited  |  converts to prog.mot, Others at 0x8000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::StatusText(c.facts), c.text);
  }
}

TEST(StatusLine, FollowsTheLogicAndTheView) {
  // SourceFileName is global and may still hold a name from another test.
  SourceFileName.clear();
  testing::TempDir dir;
  FakeView view;
  ui::FormLogic logic{view};
  testing::WriteFile(dir / "prog.bas", "10 GOTO 10\r\n");
  view.choices.push_back(dir / "prog.bas");
  logic.Button2Click();
  view.selStart = view.selEnd = {1, 3};
  EXPECT_EQ(ui::StatusText(logic, view, u"10 GOTO 10"),
            "row 1, column 4  |  line 10  |  prog.bas  |  converts to prog.mot, Others at $10000");
  // Only the view changes here, without telling logic: the status line must read the edited flag,
  // the radio button and the address afresh.
  view.modified = true;
  view.radioIndex = 0;
  view.edit2 = "$4000";
  EXPECT_EQ(ui::StatusText(logic, view, u"10 GOTO 10"),
            "row 1, column 4  |  line 10  |  prog.bas, edited  |  converts to prog.mot, H8/3664 at $4000");
}

}  // namespace
}  // namespace tobrin
