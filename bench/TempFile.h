#pragma once
// A file of the benchmarks' own in the temporary folder: written once when it is made, removed
// when it goes, so that no large input lives in the repository.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class TTempFile {
public:
  // text in the file predpomnilnik-bench-<process>-<name>.
  TTempFile(std::string_view name, std::string_view text)
      : Path(std::filesystem::temp_directory_path() /
             ("predpomnilnik-bench-" + std::to_string(::getpid()) + "-" + std::string(name))),
        Bytes(text.size()) {
    std::FILE *file = std::fopen(Path.c_str(), "wb");
    if (file != nullptr) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
    }
  }
  TTempFile(const TTempFile &) = delete;
  TTempFile &operator=(const TTempFile &) = delete;
  ~TTempFile() {
    std::error_code ignored;
    std::filesystem::remove(Path, ignored);
  }
  std::string Name() const { return Path.string(); }
  std::size_t Size() const { return Bytes; }

private:
  std::filesystem::path Path;
  std::size_t Bytes;
};
