#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tobrin {

class MessageSink;

// The lines of a program text, handed over one after the other, so that a
// run can read a file as it goes.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line break, or nothing after the last. The
  // view stays valid until the next call.
  virtual std::optional<std::string_view> NextLine() = 0;
  // How many bytes of the last line were not handed over (it was cut).
  virtual std::size_t CutBytes() const { return 0; }
  // Once NextLine has given nothing: how many bytes followed the NUL byte
  // that ended the text.
  virtual std::size_t BytesAfterNul() const { return 0; }
  // Tells messages what the source knows of the row it last handed over
  // (counted from 1), before the run's own messages about that row: a
  // decoder's characters the code page lacks. The run tells every row it
  // converts; rows it only counts after a stop are not converted, and bring
  // nothing.
  virtual void TellRow(std::size_t /*row*/, MessageSink& /*messages*/) {}
  // Whether kLineMargin bytes in front of every line and behind it may be
  // read (bytes of no meaning, never used): a run then looks at a short line
  // sixteen bytes at a time where it lies, without copying it first.
  static constexpr std::size_t kLineMargin = 32;
  virtual bool MarginAroundLines() const { return false; }
};

// Lines already in memory.
class LinesInMemory : public LineSource {
 public:
  explicit LinesInMemory(std::span<const std::string_view> lines) : lines_(lines) {}
  std::optional<std::string_view> NextLine() override {
    if (next_ == lines_.size()) return std::nullopt;
    return lines_[next_++];
  }

 private:
  std::span<const std::string_view> lines_;
  std::size_t next_ = 0;
};

}  // namespace tobrin
