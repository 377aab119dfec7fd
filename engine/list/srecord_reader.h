#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/error.h"
#include "engine/list/memory_image.h"
#include "engine/srecord/record_check.h"
#include "engine/byte_streams.h"

// Reading a Motorola S-record file back into the bytes it places.
namespace tobrin {

struct SRecordFile {
  MemoryImage image;          // the data of every S1, S2 and S3 record
  std::size_t endLine = 0;    // the S7, S8 or S9 record's line; 0 when there is none
  std::size_t linesAfterEnd = 0;  // lines with text after it, which are not read
};

// Reads records separated by any line end (CR LF, LF, CR). Lines that are
// empty or hold only blanks and tabs are skipped. S0, S5 and S6 records are
// checked and ignored; S7, S8 or S9 ends the data. Every record is checked
// for its type, hex digits (either case), byte count and checksum, and its
// data must agree with data placed before at the same addresses. Throws
// BadRecord for the first record that fails.
//
// The source is read a block at a time: only a block and the first bytes of
// a line are held besides the image, however long the file or its lines. After a bad record the rest of the source is still read, so that
// what the source throws (an unreadable or too large file) is reported before
// it, as for a file read whole first.
SRecordFile ReadSRecords(ByteSource& source);

}  // namespace tobrin
