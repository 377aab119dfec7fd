#include "engine/io/output_file.h"

#include "engine/error.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"

namespace tobrin {

void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write) {
  try {
    write(output);
    output.Commit();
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
