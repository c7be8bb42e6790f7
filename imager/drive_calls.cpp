// The table of drive calls, filled with the drive layer's functions.
#include "imager/drive_calls.h"

const DriveCalls platformDriveCalls = {
    DriveOpen,        DriveClose,         DskLockDrive,   DskUnlockDrive, DskBlockRemovable,
    DskGetDeviceParams, DskSetDeviceParams, DskReadTrack, DskWriteTrack,  DskVerifyTrack,
    DskFormatVerify,  DriveSeek,          DriveRead,      DriveWrite,     DriveMediumExtent,
    DriveHoldsPath,
};

DriveCalls driveCalls = platformDriveCalls;
