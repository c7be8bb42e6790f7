// The table of drive calls, filled with the drive layer's functions.
#include "imager/drive_calls.h"

// Binds each drive call to its drive-layer function. An entry left out would be a null pointer,
// and callers do not check for one.
const DriveCalls platformDriveCalls = {
    .open = DriveOpen, .close = DriveClose, .lock = DskLockDrive, .unlock = DskUnlockDrive,
    .removable = DskBlockRemovable, .getParams = DskGetDeviceParams,
    .setParams = DskSetDeviceParams, .readTrack = DskReadTrack, .writeTrack = DskWriteTrack,
    .verifyTrack = DskVerifyTrack, .formatVerify = DskFormatVerify, .seek = DriveSeek,
    .read = DriveRead, .write = DriveWrite, .extent = DriveMediumExtent,
    .holdsPath = DriveHoldsPath,
};

// A copy, so replacing an entry here leaves the original table intact.
DriveCalls driveCalls = platformDriveCalls;
