// The run's final error and message number, the numbered OS/2 error
// report, and the two ways a run ends: FatalExit and the normal end.
#include "imager/run_state.h"

#include "imager/platform/dos_services.h"
#include "imager/drive_access.h"
#include "imager/imager_build.h"
#include "imager/platform/disk_io.h"

ImagerRun run;

int ReportError(int rc, int number) {
    DosError(2);
    if (rc == NO_ERROR || rc == ERROR_SECTOR_NOT_FOUND) return rc;
    Say("\n%s (%03d)-->", PREFIX, number);
    Say("%s\n", OsErrorText(rc));
    return rc;
}

void FatalExit(int rc, int number) {
    if (rc == NO_ERROR) return;
    ReportError(rc, number);
    RestoreDrive(true);
    DosBeep(500, 300);
    DosBeep(150, 1000);
    DosError(1);
    DosExit(rc);
}

void EndRun() {
    RestoreDrive(false);
    FatalExit(run.finalError, run.messageNumber);
    DosBeep(100, 100);
    DosBeep(200, 100);
    DosExit(0);
}
