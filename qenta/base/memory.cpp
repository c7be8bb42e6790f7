// Requests to the C allocator with the shortage report and the tests' fault
// counter in one place, so that no caller can skip either.
#include "qenta/base/memory.h"

#include <cstdlib>

Allocator allocator = {.allocationsBeforeFailure = -1, .reportShortage = nullptr};

static bool AllocationAllowed() {
    if (allocator.allocationsBeforeFailure < 0) return true;
    if (allocator.allocationsBeforeFailure == 0) return false;
    allocator.allocationsBeforeFailure--;
    return true;
}

static void ReportShortage() {
    if (allocator.reportShortage != nullptr) allocator.reportShortage();
}

void* AllocOrReport(size_t byteCount) {
    void* block = AllocationAllowed() ? malloc(byteCount) : nullptr;
    if (block == nullptr) ReportShortage();
    return block;
}

bool GrowArray(void** arrayPointer, size_t newByteSize) {
    void* grown = AllocationAllowed() ? realloc(*arrayPointer, newByteSize) : nullptr;
    if (grown == nullptr) {
        ReportShortage();
        return false;
    }
    *arrayPointer = grown;
    return true;
}
