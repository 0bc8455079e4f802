/*
 * Carries reads and writes to POSIX descriptors and hands failures back as errno values, so
 * callers see neither signals nor a descriptor that is not ready yet.
 */
#include "fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace hanscribe::cli {

namespace {

// Waits until fd is ready for events; false (with errno set) if poll itself fails.
bool waitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    // The timeout of -1 waits without limit; an error or hang-up on fd also ends the wait, and the
    // retried call then reports it.
    if (poll(&p, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool FdInput::IsTerminal() { return isatty(fd_) == 1; }

InputReader::Result FdInput::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = read(fd_, buffer, size);
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno == EINTR) continue;
    // If poll itself fails, its errno has replaced EAGAIN and is what the caller gets.
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd_, POLLIN)) continue;
    return {0, errno};
  }
}

int FdOutput::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd_, data.data(), data.size());
    if (n >= 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd_, POLLOUT)) continue;
    return errno;
  }
  return 0;
}

}  // namespace hanscribe::cli
