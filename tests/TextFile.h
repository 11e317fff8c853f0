#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_files {

// The whole of a file as text; "" when there is none. Read through rdbuf(): an
// istreambuf_iterator loop makes GCC 12 see a null dereference in the stream buffer at -O2, a
// warning the build treats as an error.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_files
