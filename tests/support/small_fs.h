// Small file systems mounted inside a test's own temporary directory: a
// tmpfs of a few hundred KiB to fill, a ramfs without user extended
// attributes, an ext4 image whose blocks can be read back.
// Each needs the right to mount; a test that cannot get one skips.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum class SmallFsKind { TMPFS, RAMFS, EXT4 };

struct SmallFs {
    std::string dir;    // the mount point, inside the test's directory
    std::string image;  // the image file of a loop mount ("" for tmpfs)
    bool mounted = false;
};

inline bool RunQuiet(const std::string& command) {
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Mounts a file system (of sizeKiB where it has a size) at dir (made here) with the image beside it.
inline bool MountSmallFs(SmallFsKind kind, int sizeKiB, const std::string& dir, SmallFs* fs) {
    fs->dir = dir;
    if (mkdir(dir.c_str(), 0755) != 0) return false;
    std::string size = std::to_string(sizeKiB);
    if (kind == SmallFsKind::TMPFS) {
        fs->mounted = RunQuiet("mount -t tmpfs -o size=" + size + "k tmpfs '" + dir + "'");
        return fs->mounted;
    }
    if (kind == SmallFsKind::RAMFS) {
        fs->mounted = RunQuiet("mount -t ramfs ramfs '" + dir + "'");
        return fs->mounted;
    }
    fs->image = dir + ".img";
    std::string make = "mkfs.ext4 -q -b 4096 '" + fs->image + "'";
    if (!RunQuiet("truncate -s " + size + "k '" + fs->image + "'") || !RunQuiet(make)) return false;
    fs->mounted = RunQuiet("mount -o loop '" + fs->image + "' '" + dir + "'");
    return fs->mounted;
}

inline void UnmountSmallFs(SmallFs* fs) {
    if (fs->mounted) RunQuiet("umount '" + fs->dir + "'");
    fs->mounted = false;
    if (!fs->image.empty()) unlink(fs->image.c_str());
    rmdir(fs->dir.c_str());
}
