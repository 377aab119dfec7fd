#include "engine/io/output_file.h"

#include "engine/error.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"

namespace tobrin {

void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write) {
  WriteAndCloseIf(output, [&](ByteSink& sink) {
    write(sink);
    return true;
  });
}

bool WriteAndCloseIf(OutputFile& output, const std::function<bool(ByteSink&)>& write) {
  try {
    if (!write(output)) {
      // Written in place, it is out: only the close is left.
      if (output.WritesInPlace()) {
        output.Commit();
      } else {
        output.Discard();
      }
      return false;
    }
    output.Commit();
    return true;
  } catch (const OutputFailed&) {
    const int error = output.WriteError();
    output.Discard();
    throw FileError(CannotWriteMessage(output.Path()),
                    error != 0 ? SystemErrorText(error) : std::string());
  } catch (...) {
    output.Discard();
    throw;
  }
}

}  // namespace tobrin
