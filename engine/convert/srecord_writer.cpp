/*
 * Marks a run whose address is refused, and puts the termination record.
 */
#include "engine/convert/srecord_writer.h"

namespace tobrin {

namespace detail {

void RefuseAddress(RunState& state) {
  state.ShowMessage(kAddressMessage);
  state.AddressRefused = true;
  state.AbortRun = true;
  // AddressMessageDue reads this to keep later continuation records from repeating the message.
  state.ResultInvalid = true;
}

}  // namespace detail

void WriteTermination(RunState& state) { state.OutStream.Put(kTerminationRecord); }

}  // namespace tobrin
