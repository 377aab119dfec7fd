#include "cli/list_command.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/diagnostics.h"
#include "cli/platform.h"
#include "codec/read_back_watch.h"
#include "codec/text_codec.h"
#include "engine/convert/dest_addr.h"
#include "engine/output_stream.h"
#include "engine/error.h"
#include "engine/list/memory_image.h"
#include "engine/messages.h"
#include "i18n/translate.h"
#include "engine/io/output_path.h"
#include "engine/list/program_listing.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/list/srecord_reader.h"

namespace tobrin::cli {

namespace {

// Data the walk did not read is shown, not refused: the program itself is whole.
void NoteWhatIsNotListed(const SRecordFile& file, const ProgramExtent& listing,
                         const std::string& input, std::ostream& err) {
  const std::size_t below = file.image.CountBetween(0, listing.start);
  if (below > 0) {
    ShowAt(err, input, 0, "note",
           Format(i18n::TranslatePlural(
                      "data below %s, where the program starts, is not listed: %s byte",
                      "data below %s, where the program starts, is not listed: %s bytes", below),
                  {HexAddress(listing.start), std::to_string(below)}));
  }
  const std::size_t after = file.image.CountBetween(listing.end, 0x100000000u);
  if (after > 0) {
    ShowAt(err, input, 0, "note",
           Format(i18n::TranslatePlural("data after the end record is not listed: %s byte",
                                        "data after the end record is not listed: %s bytes", after),
                  {std::to_string(after)}));
  }
  if (file.linesAfterEnd > 0) {
    ShowAt(err, input, 0, "note",
           Format(i18n::TranslatePlural("the data ends at row %s: %s row after it not read",
                                        "the data ends at row %s: %s rows after it not read",
                                        file.linesAfterEnd),
                  {std::to_string(file.endLine), std::to_string(file.linesAfterEnd)}));
  }
}

// A file converted for the other CPU type has line numbers of the other
// width, so its length bytes are read from the wrong place: when the other
// type lists the file, the error says to try it.
std::string OtherCpuHint(const MemoryImage& image, CpuProfile profile, std::uint32_t start) {
  for (const CpuTraits& other : kCpuTraits) {
    if (&other == &TraitsOf(profile)) continue;
    try {
      WalkProgram(image, other.profile, start);
    } catch (const BadProgram&) {
      continue;
    }
    return Format(i18n::Translate("; try --cpu %s"), {other.key});
  }
  return {};
}

}  // namespace

UnicodeSink::UnicodeSink(ByteSink& sink, codec::TextEncoding encoding)
    : sink_(sink), encoding_(encoding) {}

bool UnicodeSink::Write(std::string_view bytes) {
  const std::size_t lineEnd = bytes.rfind('\n');
  if (lineEnd == std::string_view::npos) {
    held_.append(bytes);
    return true;
  }
  std::string_view whole = bytes.substr(0, lineEnd + 1);
  if (!held_.empty()) {
    const std::size_t first = whole.find('\n') + 1;
    held_.append(whole.substr(0, first));
    whole.remove_prefix(first);
    if (!Put(held_)) return false;
    held_.clear();
  }
  if (!Put(whole)) return false;
  held_.assign(bytes.substr(lineEnd + 1));
  return true;
}

void UnicodeSink::Finish() {
  // An empty listing is still UTF-16, and says so.
  if (!marked_ && codec::IsUtf16(encoding_) && !sink_.Write(codec::ByteOrderMark(encoding_))) {
    throw OutputFailed{};
  }
  marked_ = true;
  if (!Put(held_)) throw OutputFailed{};
  held_.clear();
}

namespace {

// Whether every byte below 0x80 is read as the character of its own code,
// which UTF-8 writes as that byte again: such bytes need no decoding.
bool AsciiIsItself() {
  static const bool same = [] {
    std::string bytes(0x80, '\0');
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b);
    return codec::EncodeUtf8(codec::DecodeShiftJis(bytes)) == bytes;
  }();
  return same;
}

// How many bytes below 0x80 text begins with.
std::size_t AsciiPrefix(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    if (const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(word))) {
      return i + static_cast<std::size_t>(std::countr_zero(high));
    }
  }
#endif
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

void UnicodeSink::Learn(unsigned first, unsigned second) {
  // Read alone, the two bytes are one character, or two of which the first
  // is what the first byte is before any byte it does not pair with (a NUL,
  // or the end, too).
  const char pair[] = {static_cast<char>(first), static_cast<char>(second)};
  const std::u16string units = codec::DecodeShiftJis(std::string_view(pair, 2));
  const std::size_t firstUnits = units[0] >= 0xD800 && units[0] < 0xDC00 ? 2 : 1;
  const std::string utf8 = codec::EncodeUtf8(std::u16string_view(units).substr(0, firstUnits));
  KnownCharacter& known = known_[(first - 0x80) << 8 | second];
  known.taken = units.size() == firstUnits ? 2 : 1;
  known.size = static_cast<std::uint8_t>(std::min(utf8.size(), sizeof known.utf8));
  std::memcpy(known.utf8, utf8.data(), known.size);
}

bool UnicodeSink::PutUtf8(std::string_view bytes) {
  if (!known_) {
    // calloc: the pages stay untouched until their characters are met.
    known_.reset(static_cast<KnownCharacter*>(std::calloc(0x80 * 0x100, sizeof(KnownCharacter))));
    if (!known_) throw std::bad_alloc();
  }
  // Formed a piece of the bytes at a time, in room for what a piece can
  // become (a byte at most four, and sixteen are copied at once) behind a
  // block that is handed on once it is full.
  constexpr std::size_t kPiece = 16 * 1024;
  constexpr std::size_t kBlock = 128 * 1024;
  if (encoded_.size() < kBlock + 4 * kPiece + 16) encoded_.resize(kBlock + 4 * kPiece + 16);
  char* const first = encoded_.data();
  char* out = first;
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  while (in < end) {
    const char* const pieceEnd = in + std::min<std::size_t>(kPiece, static_cast<std::size_t>(end - in));
    while (in < pieceEnd) {
      // ASCII as it is, sixteen bytes at a time where SSE2 is.
#if defined(__SSE2__)
      while (pieceEnd - in >= 16) {
        const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), word);
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(word));
        const std::size_t ascii = high == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(high));
        in += ascii;
        out += ascii;
        if (ascii < 16) break;
      }
#endif
      while (in < pieceEnd && static_cast<unsigned char>(*in) < 0x80) *out++ = *in++;
      // Characters from a byte of 0x80 or more: ASCII is never the first
      // byte of a double-byte character, so those behind it read as in the
      // whole.
      while (in < pieceEnd && static_cast<unsigned char>(*in) >= 0x80) {
        const auto lead = static_cast<unsigned char>(in[0]);
        const unsigned next = end - in > 1 ? static_cast<unsigned char>(in[1]) : 0u;
        const KnownCharacter* known = &known_[(lead - 0x80) << 8 | next];
        if (known->taken == 0) Learn(lead, next);
        std::memcpy(out, known->utf8, sizeof known->utf8);
        out += known->size;
        in += known->taken;
      }
    }
    if (static_cast<std::size_t>(out - first) >= kBlock) {
      if (!sink_.Write(std::string_view(first, static_cast<std::size_t>(out - first)))) return false;
      out = first;
    }
  }
  return out == first || sink_.Write(std::string_view(first, static_cast<std::size_t>(out - first)));
}

bool UnicodeSink::Put(std::string_view bytes) {
  if (bytes.empty()) return true;
  const bool utf16 = codec::IsUtf16(encoding_);
  if (!utf16 && AsciiIsItself()) return PutUtf8(bytes);
  encoded_.clear();
  if (utf16 && !marked_) encoded_ = codec::ByteOrderMark(encoding_);
  if (utf16) marked_ = true;
  // Most of a listing is ASCII, which passes as it is (UTF-16: a zero byte
  // beside each). ASCII is never the first byte of a double-byte character,
  // so what follows it reads as it does in the whole.
  const bool asciiIsItself = AsciiIsItself();
  while (!bytes.empty()) {
    const std::size_t ascii = asciiIsItself ? AsciiPrefix(bytes) : 0;
    if (!utf16) {
      encoded_.append(bytes.data(), ascii);
    } else {
      const bool little = encoding_ == codec::TextEncoding::Utf16Le;
      for (std::size_t i = 0; i < ascii; ++i) {
        encoded_.push_back(little ? bytes[i] : '\0');
        encoded_.push_back(little ? '\0' : bytes[i]);
      }
    }
    bytes.remove_prefix(ascii);
    if (bytes.empty()) break;
    // The rest of the line decoded whole: a line begins with the bytes after
    // a line end, which is never part of a double-byte character.
    const std::size_t lineEnd = bytes.find('\n');
    const std::string_view line = bytes.substr(0, lineEnd == std::string_view::npos ? bytes.size()
                                                                                  : lineEnd + 1);
    if (units_.size() < 2 * line.size()) units_.resize(2 * line.size());
    const std::u16string_view units(units_.data(), codec::DecodeShiftJis(line, units_.data()));
    encoded_ += utf16 ? codec::EncodeUtf16(units, encoding_) : codec::EncodeUtf8(units);
    bytes.remove_prefix(line.size());
  }
  return sink_.Write(encoded_);
}

int RunListCommand(const ListOptions& options, std::ostream& err) {
  const std::string input = InputName(options.input);
  std::optional<std::int32_t> address;
  if (options.address) {
    address = ReadDestAddr(*options.address);
    if (!address) {
      ShowErrorLine(err, UnreadableAddressMessage(*options.address));
      return kExitError;
    }
  }
  try {
    FileSource source = OpenInput(options.input, kMaxWholeInputBytes);
    const SRecordFile file = ReadSRecords(source);
    if (file.image.Empty()) {
      ShowAt(err, input, 0, {}, std::string(i18n::ErrorTag()) + i18n::Translate("no data records"));
      return kExitError;
    }
    const std::uint32_t start =
        address ? static_cast<std::uint32_t>(*address) : file.image.LowestAddress();
    ProgramExtent listing;
    try {
      listing = WalkProgram(file.image, options.profile, start);
    } catch (const BadProgram& bad) {
      throw BadProgram(bad.address, bad.reason + OtherCpuHint(file.image, options.profile, start));
    }
    NoteWhatIsNotListed(file, listing, input, err);

    const ListingForm usual = LocaleListingForm();
    const OutputEncoding encoding = options.encoding.value_or(usual.encoding);
    const std::string_view lineEnd =
        options.lineEnds.value_or(usual.lineEnds) == LineEnds::CrLf ? "\r\n" : "\n";
    OutputFile output =
        OutputFile::Open(options.output.value_or("-"), source, NonRegularFiles::Allow);
    codec::TextEncoding readBackAs = codec::TextEncoding::ShiftJis;
    WriteAndClose(output, [&](ByteSink& sink) {
      if (encoding == OutputEncoding::ShiftJis) {
        codec::ReadBackWatch watch(sink);
        WriteListing(file.image, options.profile, start, watch, lineEnd);
        readBackAs = watch.ReadBackAs();
        return;
      }
      UnicodeSink text(sink, encoding == OutputEncoding::Utf16 ? codec::TextEncoding::Utf16Le
                                                               : codec::TextEncoding::Utf8);
      WriteListing(file.image, options.profile, start, text, lineEnd);
      text.Finish();
    });
    // Stored bytes that happen to be UTF-8: convert's rule would read the
    // listing as UTF-8, so it needs telling.
    if (readBackAs != codec::TextEncoding::ShiftJis) {
      ShowAt(err, input, 0, "warning",
             i18n::Translate("the listing's Shift_JIS bytes are also valid UTF-8, which convert "
                             "reads by default: convert it back with --encoding shift_jis"));
    }
    return kExitDone;
  } catch (const Error& error) {
    ShowError(err, error, input);
  }
  return kExitError;
}

}  // namespace tobrin::cli
