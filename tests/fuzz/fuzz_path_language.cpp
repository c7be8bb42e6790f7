// A source string of the path language (paths, wild cards, the multiplying
// forms, options, @lists) loaded as LISTS loads one, over a small tree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_fixture.h"
#include "qenta/core/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFreshList();
    // As More files of LISTS: the start-up's change to the first path's
    // drive ends the program by design when that drive does not exist.
    loader.changeToFlag = false;
    std::string text(reinterpret_cast<const char*>(data), size > 300 ? 300 : size);
    text.resize(strlen(text.c_str()));
    text += ' ';
    LoadFromString(text.c_str(), 0);
    return 0;
}
