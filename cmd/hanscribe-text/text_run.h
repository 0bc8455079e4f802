// One run of hanscribe-text: its input read line by line, converted in blocks of lines on the
// threads asked for, and written in order.
#ifndef HANSCRIBE_CMD_TEXT_RUN_H
#define HANSCRIBE_CMD_TEXT_RUN_H

#include <span>
#include <string_view>

namespace hanscribe::text {

// Runs the command with the process arguments (argv[0] the program name) over descriptors 0, 1 and
// 2, and returns the exit status: 0, 1 for a failed run, 2 for bad usage.
int Run(std::span<const std::string_view> argv);

}  // namespace hanscribe::text

#endif  // HANSCRIBE_CMD_TEXT_RUN_H
