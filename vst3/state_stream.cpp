/*
 * Carries the parameter values through a host's stream as one fixed-size StateRecord, written in a
 * single call and read back in a loop until the record is full or the stream stops giving bytes.
 */
#include "vst3/state_stream.h"

#include "parameters/state_record.h"

namespace kelvara::vst3 {

bool writeState(Steinberg::IBStream* stream, const ParameterValues& values) {
  if (stream == nullptr) return false;
  StateRecord record = stateRecordOf(values);
  Steinberg::int32 written = 0;
  const auto size = static_cast<Steinberg::int32>(record.size());
  // A partial write counts as failure.
  return stream->write(record.data(), size, &written) == Steinberg::kResultOk && written == size;
}

bool readState(Steinberg::IBStream* stream, ParameterValues* values) {
  if (stream == nullptr) return false;
  StateRecord record{};
  Steinberg::int32 read = 0;
  // A stream may give fewer bytes than asked for, a few at a time.
  std::size_t got = 0;
  while (got < record.size()) {
    const auto want = static_cast<Steinberg::int32>(record.size() - got);
    // An error, zero bytes or more bytes than asked end the loop; readStateRecord then judges the
    // got bytes it received.
    if (stream->read(record.data() + got, want, &read) != Steinberg::kResultOk || read <= 0 ||
        read > want) {
      break;
    }
    got += static_cast<std::size_t>(read);
  }
  return readStateRecord(record.data(), got, values);
}

}  // namespace kelvara::vst3
