// The drive calls the imager makes, as one table of function pointers over
// the drive layer (imager/platform/disk_io.h). The logic calls the drive only
// through it, so that a test can put a failing call in place of one entry
// and see the copy loops react as they would to a bad diskette.
#pragma once

#include <cstdint>

#include "imager/platform/disk_io.h"

struct DriveCalls {
    int (*open)(const char* driveName, uint16_t openMode, int* handle);
    int (*close)(int handle);
    int (*lock)(int handle);
    int (*unlock)(int handle);
    int (*removable)(int handle, uint8_t* fixed);
    int (*getParams)(int handle, uint8_t command, DeviceParams* params);
    int (*setParams)(int handle, uint8_t command, const DeviceParams* params);
    int (*readTrack)(int handle, const TrackLayout* layout, void* buffer);
    int (*writeTrack)(int handle, const TrackLayout* layout, const void* buffer);
    int (*verifyTrack)(int handle, const TrackLayout* layout);
    int (*formatVerify)(int handle, const TrackFormat* format);
    int (*seek)(int handle, int64_t offset, int origin, uint64_t* newPosition);
    int (*read)(int handle, void* buffer, uint32_t length, uint32_t* actual);
    int (*write)(int handle, const void* buffer, uint32_t length, uint32_t* actual);
    int (*extent)(int handle, MediumExtent* extent);
    int (*holdsPath)(int handle, const char* hostPath, bool* holds);
};

// The calls in use; the drive layer's own unless a test replaced one.
extern DriveCalls driveCalls;
// The drive layer's own calls.
extern const DriveCalls platformDriveCalls;
