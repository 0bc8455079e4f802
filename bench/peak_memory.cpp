// Runs a command and writes its peak resident memory, in KiB, to a file:
//
//   peak_memory OUT COMMAND [ARGUMENT...]
//
// The peak that wait4 reports for a child counts the memory of the process it was started from, up
// to its exec: a benchmark driver in Python would add its own tens of MiB. Started from this small
// program, the command is charged at most this program's own memory.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: peak_memory OUT COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  pid_t pid;
  if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::perror(argv[2]);
    return 127;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
