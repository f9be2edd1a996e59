#include "render/pending_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/failure.h"

namespace render {
namespace {

[[noreturn]] void failWrite(const std::string& path, int error) {
  throw Failure("cannot write output '" + path + "': " + std::strerror(error));
}

// mkstemp creates files readable by their owner only; a finished output gets
// the mode any newly created file would have.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

PendingOutput::PendingOutput(const std::string& path) : path_(path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) failWrite(path, EISDIR);

  std::string pattern = path + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) failWrite(path, errno);
  temporaryPath_ = name.data();
}

PendingOutput::~PendingOutput() {
  if (!committed_) discard();
}

void PendingOutput::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

void PendingOutput::commit() {
  const int fd = fd_;
  fd_ = -1;
  int error = 0;
  if (::fchmod(fd, newFileMode()) != 0 || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporaryPath_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) {
    discard();
    failWrite(path_, error);
  }
  committed_ = true;
}

}  // namespace render
