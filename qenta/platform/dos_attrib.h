// OS/2 attribute words of host files: directory from the file type,
// read-only from the write bits, hidden, system and archive from the
// extended attribute user.DOSATTRIB (the text form 0xNN, or the binary forms
// of newer file servers). Without it a file has archive set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

// Our own extended attribute beside user.DOSATTRIB: the modification time in
// nanoseconds that the file had when its archive bit was cleared; a file
// whose modification time differs reads as archive set. It describes one
// file's data, so a copy never carries it.
constexpr const char* ARCHIVED_RECORD_NAME = "user.qenta.archived";

// The bits the extended attribute carries.
constexpr uint32_t DOSATTRIB_BITS = 0x0002 | 0x0004 | 0x0020;

// Decodes the raw bytes of user.DOSATTRIB; false when they are no form we
// know (the caller then takes the default, archive set).
bool ParseDosAttrib(const uint8_t* data, size_t length, uint32_t* attributes);

// The bits the file type and mode give: directory and read-only.
uint32_t ModeAttributes(const struct stat& info);
// The attribute word of hostPath whose stat() result is info.
uint32_t HostAttributes(const char* hostPath, const struct stat& info);
// The same for name in the directory open as dirFd (hostDir its path): the
// extended attribute is read relative to the descriptor, so the kernel does
// not walk the whole path again for every file.
uint32_t HostAttributesAt(int dirFd, const char* hostDir, const char* name, const struct stat& info);
// The hidden, system and archive bits of count names in hostDir, read with
// the directory opened once; a name whose attribute cannot be read gets the
// default (archive). The OS/2 code of opening the directory (the bits then
// all stand at the default).
int HostDirAttributes(const char* hostDir, const char* const* names, int count, uint32_t* bits);
// The same for names in the directory open as dirFd (O_PATH will do).
int HostDirAttributesAt(int dirFd, const char* hostDir, const char* const* names, int count, uint32_t* bits);
// Forgets the file systems found without user extended attributes (a
// medium may have been changed since); every search named at the top level
// starts so.
void HostDosAttribForget();
// As HostAttributes, stat()ing the path first; an OS/2 code.
int HostQueryAttributes(const char* hostPath, uint32_t* attributes);
// Sets the read-only, hidden, system and archive bits of hostPath (the
// directory bit is the file type's and stays); an OS/2 code: 50 when the
// hidden, system or archive bits change where the file system keeps no
// extended attributes.
int HostSetAttributes(const char* hostPath, uint32_t attributes);
// Sets the archive bit after a write to the file's data (nothing when the
// file has no extended attribute: archive is its default then).
int HostMarkArchived(const char* hostPath);
