// The fault switches, all off in the program.
#include "qenta/platform/host_faults.h"

// Tallies host calls by kind and answers each from one shared set of switches.
HostFaults hostFaults = {};

int HostFault(HostCall call) {
    hostFaults.callCount[call]++;
    if (hostFaults.onCall != nullptr) hostFaults.onCall(call, hostFaults.callCount[call]);
    if (hostFaults.callErrno[call] == 0) return 0;
    // With 2 passes set, calls one and two return 0 and the third fails.
    if (hostFaults.callPasses[call] > 0) {
        hostFaults.callPasses[call]--;
        return 0;
    }
    return hostFaults.callErrno[call];
}

void HostFaultsClear() {
    // This drops the onCall hook too.
    hostFaults = HostFaults{};
}
