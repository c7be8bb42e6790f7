// One profile line through the profile compiler, the options block put back
// after each line so that every input starts from the defaults.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/config/profile_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const OptionsBlock defaults = options;
    std::string line(reinterpret_cast<const char*>(data), size > 512 ? 512 : size);
    line.resize(strlen(line.c_str()));  // a line ends at its first NUL
    ApplyProfileLine(line.c_str());
    options = defaults;
    return 0;
}
