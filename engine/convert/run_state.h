#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/convert/line_references.h"
#include "engine/cpu_profile.h"
#include "engine/messages.h"
#include "engine/output_stream.h"

namespace tobrin {

// Everything one conversion run shares between its routines. It lives from
// the creation of the output to its close.
struct RunState {
  RunState(OutputStream& out, MessageSink& messages, const CpuTraits& cpu)
      : OutStream(out), Messages(messages), Cpu(cpu) {}

  OutputStream& OutStream;
  MessageSink& Messages;  // the owner of the run's messages
  const CpuTraits& Cpu;   // fixed for the whole run

  std::int32_t DestAddr = 0;  // load address of the next image byte
  bool AbortRun = false;      // stop after the current line
  bool ResultInvalid = false; // the file is known to be wrong
  bool TextEnded = false;     // a Ctrl-Z ended the program's text
  bool AddressRefused = false; // an address message was shown

  // What ConvertLine did with the line it was last given, for the run's checks.
  bool LineStored = false;     // its whole line record was written
  bool TabsAsBlanks = false;   // a tab of its text was stored as a blank
  std::size_t TabsInStrings = 0;  // of them, those inside a string, where the blank shows
  std::size_t TextStart = 0;   // where its text began in the prepared line, behind the number and blanks
  std::size_t StoredEnd = 0;   // where its stored text ended in the prepared line
  ShortLineBits ShortLine;     // what TryConvertShortLine found of it, when it converted it

  SourcePlace Place;  // the line being converted, for the messages it brings

  // A message about the line being converted.
  void ShowMessage(std::string_view text) { Messages.ShowMessageAt(text, Place); }
};

}  // namespace tobrin
