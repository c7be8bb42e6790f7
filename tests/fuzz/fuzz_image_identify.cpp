// Any bytes as a diskette image file: opened, its size and boot block read
// and its format worked out, as an analysis or a build begins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "imager/image_file.h"

namespace {

std::string imagePath;

void RemoveImage() { unlink(imagePath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (imagePath.empty()) {
        char pattern[] = "/tmp/imager-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) abort();
        close(fd);
        imagePath = pattern;
        atexit(RemoveImage);
    }
    std::ofstream(imagePath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    imageFile = ImageFile{};
    if (OpenImage(imagePath.c_str()) == 0) {
        ReadImageHeader();
        IdentifyImage();
    }
    if (imageFile.handle >= 0) close(imageFile.handle);
    imageFile = ImageFile{};
    return 0;
}
