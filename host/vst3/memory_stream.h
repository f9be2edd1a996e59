// A byte stream in memory (IBStream), for a plug-in's state: written by
// getState, read by setState. Reads stop at the end and say how much they gave.
#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <cstdint>
#include <vector>

#include "host/vst3/host_object.h"

namespace host {

class MemoryStream final : public Steinberg::IBStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The furthest any read has reached: a reader that stops at its record
  // leaves the rest alone.
  std::int64_t furthestRead() const { return furthestRead_; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  KELVARA_HOST_OWNED_REFERENCES
  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
  std::int64_t furthestRead_ = 0;
};

}  // namespace host
