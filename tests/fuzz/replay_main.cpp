// Without libFuzzer (another compiler than clang), a harness is built with
// this main and replays the corpus it is given: every file of each
// directory, and every file named, once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int Replay(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        fprintf(stderr, "no corpus at %s\n", path.c_str());
        return 0;
    }
    if (!S_ISDIR(info.st_mode)) {
        RunFile(path);
        return 1;
    }
    int count = 0;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        count += Replay(path + "/" + entry->d_name);
    }
    closedir(dir);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; i++) count += Replay(argv[i]);
    printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
