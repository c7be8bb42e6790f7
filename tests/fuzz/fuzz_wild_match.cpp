// The wild-card matcher on a pattern and a name: the input up to its first
// newline is the pattern, the rest the name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qenta/platform/host_find.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size > 1024 ? 1024 : size);
    size_t newline = text.find('\n');
    std::string pattern = text.substr(0, newline);
    std::string name = newline == std::string::npos ? "" : text.substr(newline + 1);
    WildMatch(pattern.c_str(), name.c_str());
    return 0;
}
