// The whole content of a file in one buffer, as every reader of outside files takes it.
#pragma once

#include <string>

namespace kalvora {

// Reads the file at path into data (replacing what it held). False when the file cannot be
// opened or read to its end (a directory, a read error); data is then unspecified.
bool ReadFileContent(const char* path, std::string& data);

}  // namespace kalvora
