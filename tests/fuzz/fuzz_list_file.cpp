// A list file of any bytes read into the file list of a small tree.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_fixture.h"
#include "qenta/core/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFreshList();
    std::ofstream(FuzzDriveRoot() + "/c/FUZZ.LST", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ReadListFile("C:\\FUZZ.LST");
    return 0;
}
