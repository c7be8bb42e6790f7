// The fault switches, all off in the program.
#include "qenta/platform/host_faults.h"

HostFaults hostFaults = {0, 0, 0, 0};
