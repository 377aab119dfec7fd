#include "ui/form_design.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/messages.h"
#include "ui/cpu_choice.h"

namespace tobrin::ui::design {

namespace {

// The design's form: a client area of 595 by 348, before the report list
// was added below the pane, and every control's place in it. The controls
// above the report keep their places from the top left, the row of
// controls below it its places from the bottom (the buttons from the
// right).
constexpr Size kDesignClient{595, 348};
constexpr Rect kDesignFileName{16, 8, 320, 20};
constexpr Rect kDesignPane{16, 40, 560, 249};
constexpr Rect kDesignCpuType{16, 296, 185, 41};
constexpr Rect kDesignAddressLabel{224, 320, 52, 12};
constexpr Rect kDesignAddress{288, 312, 73, 20};
constexpr Rect kDesignConvert{400, 312, 75, 25};
constexpr Rect kDesignOpen{496, 312, 75, 25};
// The options inside the group's frame, side by side below its caption.
constexpr Rect kDesignCpuOptions[kCpuTypeCount] = {{9, 17, 80, 16}, {9 + 88, 17, 80, 16}};

// How far the row of controls sits above the bottom, and the gap between
// the pane (now the report) and that row.
constexpr int kRowFromBottom = kDesignClient.height - kDesignCpuType.top;
constexpr int kRowGap = kDesignCpuType.top - kDesignPane.bottom();

static_assert(kStartSize.width == kDesignClient.width);
static_assert(kRowGap == kSplitGap, "the report sits with the design's gap above and below it");

constexpr std::string_view kFormStandIns[] = {"MS PGothic", "Meiryo UI", "Yu Gothic UI", "IPAPGothic"};
constexpr std::string_view kPaneStandIns[] = {"ＭＳ ゴシック", "MS Gothic", "BIZ UDGothic", "IPAGothic",
                                              "Consolas"};

// A side of the shared height as wanted, each side keeping its least.
int SideHeight(int wanted, int shared) {
  return std::clamp(wanted, kReportLeastHeight, std::max(kReportLeastHeight, shared - kReportLeastHeight));
}

// Whether the table gives command a key: a bool, not the row's address,
// which a sanitizer's build cannot compare at compile time.
constexpr bool HasKey(Command command) {
  for (const KeyDesign& key : kKeys) {
    if (key.command == command) return true;
  }
  return false;
}

static_assert(HasKey(Command::Open) && HasKey(Command::Convert) && HasKey(Command::Save) &&
                  HasKey(Command::SaveAs) && HasKey(Command::OtherEncoding) &&
                  HasKey(Command::OtherSide) && HasKey(Command::Renumber),
              "the design's commands keep their keys");

int AddressLeft(int labelWidth) {
  return std::max(kDesignAddress.left, kDesignAddressLabel.left + labelWidth);
}

}  // namespace

const FontDesign kFormFont{"ＭＳ Ｐゴシック", 12, false, kFormStandIns, true};
// Terminal is a raster font of the OEM code page on Windows.
const FontDesign kPaneFont{"Terminal", 13, true, kPaneStandIns, false};

std::string WindowTitle() { return std::string("Tobrin ver") + kApplicationVersion; }

const char* CpuTypeCaption(int index) { return TraitsOf(ProfileFromIndex(index)).name; }

const char* FirstAddress(int cpuTypeIndex) { return TraitsOf(ProfileFromIndex(cpuTypeIndex)).defaultAddressText; }

int AddressLabelWidth(int measured) { return std::max(kDesignAddressLabel.width, measured); }

Size LeastSize(int labelWidth) {
  // The buttons keep their distance from the right edge and from the address.
  const int rowWidth = AddressLeft(labelWidth) + kDesignAddress.width +
                       (kDesignConvert.left - kDesignAddress.right()) +
                       (kDesignClient.width - kDesignConvert.left);
  return {std::max(kStartSize.width, rowWidth), kStartSize.height};
}

int SharedHeight(int clientHeight) {
  const int height = std::max(clientHeight, kStartSize.height);
  return height - kRowFromBottom - kRowGap - kDesignPane.top - kSplitGap;
}

Split DraggedSplit(const Split& split, int clientHeight, int barTop) {
  const int shared = SharedHeight(clientHeight);
  const int pane = SideHeight(barTop - kDesignPane.top, shared);
  return {split.reportHasRoom, split.reportHasRoom ? pane : shared - pane};
}

Places LayOut(Size client, const Split& split, int labelWidth) {
  const Size least = LeastSize(labelWidth);
  const int width = std::max(client.width, least.width);
  const int height = std::max(client.height, least.height);
  const int wider = width - kDesignClient.width;  // than the design
  const int row = height - kRowFromBottom;         // the top of the row of controls
  const int below = row - kDesignCpuType.top;      // how much lower than the design's

  const int shared = SharedHeight(height);
  const int fixed = SideHeight(split.fixedHeight, shared);
  const int reportHeight = split.reportHasRoom ? shared - fixed : fixed;
  const int paneHeight = shared - reportHeight;

  const auto lower = [&](Rect place) {
    place.top += below;
    return place;
  };
  const auto right = [&](Rect place) {
    place.left += wider;
    return lower(place);
  };

  Places places;
  places.fileName = {kDesignFileName.left, kDesignFileName.top, kDesignFileName.width + wider,
                     kDesignFileName.height};
  places.pane = {kDesignPane.left, kDesignPane.top, kDesignPane.width + wider, paneHeight};
  places.report = {kDesignPane.left, places.pane.bottom() + kSplitGap, places.pane.width, reportHeight};
  places.cpuType = lower(kDesignCpuType);
  for (int i = 0; i < kCpuTypeCount; ++i) {
    const Rect& option = kDesignCpuOptions[i];
    places.cpuOptions[i] = {places.cpuType.left + option.left, places.cpuType.top + option.top, option.width,
                            option.height};
  }
  places.addressLabel = lower({kDesignAddressLabel.left, kDesignAddressLabel.top, labelWidth,
                               kDesignAddressLabel.height});
  places.address = lower({AddressLeft(labelWidth), kDesignAddress.top, kDesignAddress.width,
                          kDesignAddress.height});
  places.convert = right(kDesignConvert);
  places.open = right(kDesignOpen);
  return places;
}

const KeyDesign* FindKey(int key, bool control, bool shift, bool alt) {
  for (const KeyDesign& design : kKeys) {
    if (!design.paneOwn && design.key == key && design.control == control && design.shift == shift &&
        design.alt == alt) {
      return &design;
    }
  }
  return nullptr;
}

std::string KeyText(const KeyDesign& key) {
  std::string text;
  if (key.control) text += "Ctrl+";
  if (key.alt) text += "Alt+";
  if (key.shift) text += "Shift+";
  if (key.key == kEnterKey) {
    text += "Enter";
  } else if (key.key == kLeftKey) {
    text += "Left";
  } else if (key.key >= kF1Key && key.key <= kF12Key) {
    text += "F" + std::to_string(key.key - kF1Key + 1);
  } else {
    text += static_cast<char>(key.key);
  }
  return text;
}

const KeyDesign* FindKeyOf(Command command) {
  const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                   [command](const KeyDesign& key) { return key.command == command; });
  return found == std::end(kKeys) ? nullptr : found;
}

const KeyDesign& KeyOf(Command command) {
  // The design's commands have a row: checked at compile time above.
  return *FindKeyOf(command);
}

std::string MenuKeyText(Command command) {
  if (command == Command::Close) return "Alt+F4";
  const KeyDesign* key = FindKeyOf(command);
  return key == nullptr ? std::string() : KeyText(*key);
}

const std::string& ReportRowTip(const ReportLine& line) {
  return line.toolTip.empty() ? line.text : line.toolTip;
}

std::string AddressTip() { return AddressHint(); }

}  // namespace tobrin::ui::design
