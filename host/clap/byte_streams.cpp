/*
 * Implements the CLAP stream callbacks over memory. Each callback recovers its object through ctx,
 * which the constructor points at this, so the object must stay in place, and copying is deleted.
 * The output stream appends at most maxPerWrite bytes per call and returns how many. The input
 * stream returns 0 at the end and −1 once failAfter bytes have been read.
 */
#include "host/clap/byte_streams.h"

#include <algorithm>
#include <cstring>

namespace host {

MemoryOutputStream::MemoryOutputStream(std::size_t maxPerWrite) : maxPerWrite_(maxPerWrite) {
  stream_.ctx = this;
  stream_.write = [](const clap::OutputStream* stream, const void* buffer,
                     std::uint64_t size) -> std::int64_t {
    auto& self = *static_cast<MemoryOutputStream*>(stream->ctx);
    // A null buffer with a nonzero size is refused; size 0 appends nothing and returns 0.
    if (buffer == nullptr && size > 0) return -1;
    const std::size_t taken =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, self.maxPerWrite_));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    self.bytes_.insert(self.bytes_.end(), bytes, bytes + taken);
    return static_cast<std::int64_t>(taken);
  };
}

MemoryInputStream::MemoryInputStream(const std::vector<std::uint8_t>& bytes, std::size_t maxPerRead,
                                     std::size_t failAfter)
    : bytes_(bytes), maxPerRead_(maxPerRead), failAfter_(failAfter) {
  stream_.ctx = this;
  stream_.read = [](const clap::InputStream* stream, void* buffer,
                    std::uint64_t size) -> std::int64_t {
    auto& self = *static_cast<MemoryInputStream*>(stream->ctx);
    // Failure is checked before the end, so failAfter 0 fails even on empty data.
    if (self.position_ >= self.failAfter_) return -1;
    if (self.position_ == self.bytes_.size()) {
      self.readAtEnd_ = true;
      return 0;
    }
    // With 10 bytes, position 4, maxPerRead 3 and failAfter 6, count is 2, and the next read
    // returns −1.
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>({size, self.maxPerRead_, self.bytes_.size() - self.position_,
                                 self.failAfter_ - self.position_}));
    if (count > 0) std::memcpy(buffer, self.bytes_.data() + self.position_, count);
    self.position_ += count;
    return static_cast<std::int64_t>(count);
  };
}

}  // namespace host
