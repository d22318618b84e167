#pragma once
// What the fuzz targets share: a private folder for the files that readers open by name, and
// one input split into the several files of a file set. Seeds of a file set hold its files
// one after the other, each followed by the separator line kPartSeparator.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan::fuzz {

inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

// Made (mode 0700) on first use and removed when the process exits normally; never destroyed
// before that removal.
inline const std::string& Folder() {
  static const std::string* folder = [] {
    auto* path = new std::string((std::filesystem::temp_directory_path() / "qv-fuzz-XXXXXX").string());
    if (!mkdtemp(path->data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return path;
  }();
  return *folder;
}

// Replaces Folder()/name with Bytes; the file's path.
inline std::string WriteFile(std::string_view name, std::string_view bytes) {
  std::string path = Folder() + "/" + std::string(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

// The first Count parts of Data, split at each separator; parts the input lacks are empty.
inline std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = rest.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartSeparator.size());
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

}  // namespace quorvan::fuzz
