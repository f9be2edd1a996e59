// An output file that appears under its name only when complete: written to a
// temporary file beside it and renamed over it on commit.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace render {

class PendingOutput {
 public:
  // Creates a temporary file named after the output + ".tmp-XXXXXX" in the
  // same directory, so the rename stays within one file system. An output
  // that is a symbolic link is written through: the temporary file goes
  // beside the link's final target (which a dangling link creates), so the
  // link stays a link. An existing output the user may not write is refused,
  // as the shell's redirection refuses it, and so is one that is not a
  // regular file. Throws Failure naming the output as given.
  explicit PendingOutput(const std::string& path);
  // Removes the temporary file unless commit succeeded.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  int fd() const { return fd_; }
  // For writers that open the file by name themselves.
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Flushes the data to disk, gives the file the permissions (and, where
  // allowed, the owner) of the file it replaces, or the usual ones for a new
  // file, and moves it to its final name. Throws Failure; the temporary file
  // is then removed.
  void commit();

 private:
  struct Replaced {
    mode_t mode;
    uid_t owner;
    gid_t group;
  };

  void discard();

  std::string path_;    // as given, for messages
  std::string target_;  // where the file lands: path_ with symbolic links followed
  std::string temporaryPath_;
  std::optional<Replaced> replaced_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace render
