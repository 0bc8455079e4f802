// The tool's readers and writers over real file descriptors.
#ifndef HANSCRIBE_CMD_FD_IO_H
#define HANSCRIBE_CMD_FD_IO_H

#include "cli.h"

namespace hanscribe::cli {

// Reads a descriptor; retries EINTR, and waits with poll when the descriptor is non-blocking.
class FdInput : public InputReader {
 public:
  explicit FdInput(int fd) : fd_(fd) {}
  bool IsTerminal() override;  // isatty: the TCGETS query
  Result Read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

// Writes a descriptor to the last byte: short writes go on, EINTR is retried, a non-blocking
// descriptor is waited for with poll.
class FdOutput : public OutputWriter {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  int Write(std::string_view data) override;

 private:
  int fd_;
};

}  // namespace hanscribe::cli

#endif  // HANSCRIBE_CMD_FD_IO_H
