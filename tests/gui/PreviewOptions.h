#pragma once
// The KEY=VALUE arguments of the preview drivers, which draw a window to a picture.

#include <map>
#include <string>

class TPreviewOptions {
public:
  TPreviewOptions(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const auto eq = arg.find('=');
      if (eq != std::string::npos) Values[arg.substr(0, eq)] = arg.substr(eq + 1);
    }
  }
  // The value given for key, or fallback.
  std::string operator()(const char *key, const char *fallback) const {
    const auto it = Values.find(key);
    return it == Values.end() ? std::string(fallback) : it->second;
  }

private:
  std::map<std::string, std::string> Values;
};
