// Terminal bytes through the key decoder, as the terminal backend feeds
// them: every key of the input in turn, first as bytes that may go on, then
// as the last bytes there are, and the reply scanner over the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "qenta/platform/term_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int length = static_cast<int>(size > 4096 ? 4096 : size);
    ScanTermReplies(data, length);
    for (int at = 0; at < length;) {
        ConsoleKey key = {};
        int taken = DecodeTermKey(data + at, length - at, true, &key);
        if (taken == 0) taken = DecodeTermKey(data + at, length - at, false, &key);
        // Every call takes at least one byte and never more than it was given.
        if (taken <= 0 || taken > length - at) abort();
        at += taken;
    }
    return 0;
}
