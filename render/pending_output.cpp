#include "render/pending_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/failure.h"
#include "render/signal_cleanup.h"

namespace render {
namespace {

// The kernel's own limit on a chain of symbolic links.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void failWrite(const std::string& path, const std::string& why) {
  throw Failure("cannot write output '" + path + "': " + why);
}

[[noreturn]] void failWrite(const std::string& path, int error) {
  failWrite(path, std::strerror(error));
}

// mkstemp creates files readable by their owner only; a new output gets the
// mode any newly created file would have.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Follows path through symbolic links to the name a shell's redirection would
// write, whether or not that name exists yet (a dangling link's target is
// created). Names that cannot be looked at are returned as they are: creating
// the temporary file beside them then reports why.
std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), link, sizeof link);
    if (length < 0) return current;
    if (static_cast<std::size_t>(length) == sizeof link) failWrite(path, ENAMETOOLONG);
    const std::string target(link, static_cast<std::size_t>(length));
    if (target.empty() || target[0] == '/') {
      current = target;
    } else {
      const auto slash = current.rfind('/');
      const std::string folder =
          slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
      current = folder + target;
    }
  }
  failWrite(path, ELOOP);
}

}  // namespace

PendingOutput::PendingOutput(const std::string& path) : path_(path), target_(followLinks(path)) {
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) failWrite(path, EISDIR);
    // A rename would put a regular file in place of a device or pipe.
    if (!S_ISREG(existing.st_mode)) failWrite(path, "not a regular file");
    // With the effective ids, as open() checks them: root may replace a
    // read-only file, as its shell may write one.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) failWrite(path, errno);
    replaced_ =
        Replaced{static_cast<mode_t>(existing.st_mode & 0777), existing.st_uid, existing.st_gid};
  }

  std::string pattern = target_ + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int error = 0;
  {
    SignalsHeld held;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error = errno;
    } else if (!removeOnSignal(name.data())) {
      ::unlink(name.data());
      ::close(fd_);
      fd_ = -1;
      error = ENAMETOOLONG;
    }
  }
  if (error != 0) failWrite(path, error);
  temporaryPath_ = name.data();
}

PendingOutput::~PendingOutput() {
  if (!committed_) discard();
}

void PendingOutput::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temporaryPath_.empty()) return;
  SignalsHeld held;
  ::unlink(temporaryPath_.c_str());
  keepOnSignal();
  temporaryPath_.clear();
}

void PendingOutput::commit() {
  const int fd = fd_;
  fd_ = -1;
  int error = 0;
  mode_t mode = newFileMode();
  if (replaced_) {
    // Best effort: only root, or an owner choosing one of their own groups,
    // may set these; the mode is kept either way.
    if (::fchown(fd, replaced_->owner, replaced_->group) != 0) {
    }
    mode = replaced_->mode;
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    SignalsHeld held;
    if (::rename(temporaryPath_.c_str(), target_.c_str()) == 0) {
      keepOnSignal();
      committed_ = true;
      return;
    }
    error = errno;
  }
  discard();
  failWrite(path_, error);
}

}  // namespace render
