/*
 * Keeps the stream's bytes in a vector, with one position shared by read, write and seek. Reads
 * copy what lies between the position and the end, writes grow the vector, and a high-water mark
 * records how far reads went.
 */
#include "host/vst3/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace host {

using namespace Steinberg;

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** object) {
  if (isInterface<FUnknown>(iid) || isInterface<IBStream>(iid)) {
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // Copies at most what remains: size 10, position 8 and 4 asked gives 2. A position at or past
  // the end gives 0, still with kResultOk.
  const std::int64_t count = std::clamp<std::int64_t>(size - position_, 0, numBytes);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(count));
  position_ += count;
  furthestRead_ = std::max(furthestRead_, position_);
  if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(count);
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(numBytes);
  // Writing past the end grows the vector, and a gap left by an earlier seek beyond the end is
  // filled with zero bytes.
  if (bytes_.size() < end) bytes_.resize(end);
  if (numBytes > 0)
    std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(numBytes));
  position_ += numBytes;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  std::int64_t base = 0;
  if (mode == kIBSeekCur) base = position_;
  if (mode == kIBSeekEnd) base = static_cast<std::int64_t>(bytes_.size());
  // Any mode other than current or end counts from 0. The result may lie beyond the end, but not
  // before the start.
  if (base + pos < 0) return kInvalidArgument;
  position_ = base + pos;
  if (result != nullptr) *result = position_;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

}  // namespace host
