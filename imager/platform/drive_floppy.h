// The pieces of the Linux floppy backend (drive_floppy.cpp) that do not need
// a drive, for its tests: the table that turns the floppy driver's errors
// into OS/2 return codes, and the driver geometry built from a parameter
// block.
#pragma once

#include <linux/fd.h>

#include "imager/platform/disk_io.h"

// What kind of call a host error came from; the driver reports most media
// trouble as EIO, and what that means depends on the call.
enum FloppyCall {
    FLOPPY_TRACK_READ,   // read or verify of a track
    FLOPPY_TRACK_WRITE,  // write of a track
    FLOPPY_FORMAT,       // formatting a track
    FLOPPY_PARAMS,       // getting or setting the geometry
    FLOPPY_BYTES,        // byte access through the handle
    FLOPPY_CALL_KINDS
};

// The OS/2 return code for a host errno of a call kind.
int FloppyErrorCode(int hostErrno, FloppyCall call);

// The driver's geometry for a parameter block on a drive of a CMOS type
// (1 360K, 2 1.2M, 3 720K, 4 1.44M, 5 and 6 2.88M) with driveTracks
// cylinders: size, sectors, heads, tracks, double stepping of a 40-track
// medium in an 80-track drive, and the data rate, gaps and sector size code
// of its density. False when the block cannot be a floppy format.
bool FloppyStructFromParams(const DeviceParams* params, int cmosType, int driveTracks, floppy_struct* fs);
