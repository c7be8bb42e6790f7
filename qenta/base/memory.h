// The allocator every layer uses for the lists, the row caches and the
// sort's work space: a failed request is told to the user once, by the
// report that start-up installs (the messages draw it, and they sit above
// this layer), and the tests can make the next requests fail on purpose.
#pragma once

#include <cstddef>

struct Allocator {
    // Fault injection for the tests: the number of requests (AllocOrReport,
    // GrowArray) that still succeed before every further one fails; -1 for none.
    int allocationsBeforeFailure;
    // Tells the user that memory ran out; null until start-up sets it, and a
    // failed request is then only returned.
    void (*reportShortage)();
};
extern Allocator allocator;

// malloc that reports a failure; null after the report.
void* AllocOrReport(size_t byteCount);
// realloc of *arrayPointer to newByteSize; on failure the report, false, and
// the old block left as it was.
bool GrowArray(void** arrayPointer, size_t newByteSize);
