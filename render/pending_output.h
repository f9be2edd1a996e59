// An output file that appears under its name only when complete: written to a
// temporary file beside it and renamed over it on commit.
#pragma once

#include <string>

namespace render {

class PendingOutput {
 public:
  // Creates path + ".tmp-XXXXXX" in the same directory, so the rename stays
  // within one file system. Throws Failure when that is not possible.
  explicit PendingOutput(const std::string& path);
  // Removes the temporary file unless commit succeeded.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // For writers that open the file by name themselves.
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Flushes the data to disk, gives the file the usual permissions and moves
  // it to its final name. Throws Failure; the temporary file is then removed.
  void commit();

 private:
  void discard();

  std::string path_;
  std::string temporaryPath_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace render
