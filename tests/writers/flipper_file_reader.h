// Test support: a strict reader of Flipper Zero infrared signals files. It
// accepts only the exact layout a Flipper writes and reads (header, then
// blocks of "#", name, type and the type's fields in order, each value in
// its exact form and range) and throws std::runtime_error naming the line
// otherwise.
#ifndef TESTS_WRITERS_FLIPPER_FILE_READER_H
#define TESTS_WRITERS_FLIPPER_FILE_READER_H

#include <cstdint>
#include <string>
#include <vector>

namespace ft {

struct FileEntry {
  std::string name;
  bool parsed = false;
  std::string protocol;  // parsed
  uint32_t address = 0, command = 0;
  int frequency = 0;  // raw
  double duty_cycle = 0;
  std::vector<int> data;
};

std::vector<FileEntry> readFlipperFile(const std::string& text);

}  // namespace ft

#endif  // TESTS_WRITERS_FLIPPER_FILE_READER_H
