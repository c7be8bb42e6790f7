// Streams through the C library's stdio, each call counted by the fault
// switches first; a call that is failed sets errno as the real one would.
#include "qenta/platform/host_stream.h"

#include <cerrno>
#include <cstdarg>

#include "qenta/platform/host_faults.h"

namespace {

bool Failed(HostCall call) {
    int injected = HostFault(call);
    if (injected != 0) errno = injected;
    return injected != 0;
}

}  // namespace

HostStream* HostStreamOpen(const char* hostPath, const char* mode) {
    if (Failed(CALL_OPEN)) return nullptr;
    return fopen(hostPath, mode);
}

bool HostStreamClose(HostStream* stream) {
    bool injected = Failed(CALL_CLOSE);
    // The stream is given back even when the close is failed for a test.
    return fclose(stream) == 0 && !injected;
}

bool HostStreamLine(HostStream* stream, char* piece, int size) {
    if (Failed(CALL_READ)) return false;
    return fgets(piece, size, stream) != nullptr;
}

bool HostStreamAtEnd(HostStream* stream) {
    return feof(stream) != 0;
}

int HostStreamPeek(HostStream* stream) {
    int next = fgetc(stream);
    if (next == EOF) return -1;
    ungetc(next, stream);
    return next;
}

size_t HostStreamRead(HostStream* stream, void* buffer, size_t size) {
    if (Failed(CALL_READ)) return 0;
    return fread(buffer, 1, size, stream);
}

size_t HostStreamWrite(HostStream* stream, const void* buffer, size_t size) {
    if (Failed(CALL_WRITE)) return 0;
    return fwrite(buffer, 1, size, stream);
}

bool HostStreamSeek(HostStream* stream, long offset) {
    if (Failed(CALL_SEEK)) return false;
    return fseek(stream, offset, SEEK_SET) == 0;
}

long HostStreamTell(HostStream* stream) {
    return ftell(stream);
}

void HostPrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
}

void HostFlushOutput() {
    fflush(stdout);
}

void HostPrintError(const char* text) {
    fputs(text, stderr);
    fflush(stderr);
}
