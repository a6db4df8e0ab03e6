#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace korvane {

// Files the program reads from places others can write to (a destination folder, a trash on a
// stick, its own data folder) are opened only as regular files. What a name holds is looked at
// before anything is opened: opening a device or a pipe can act on it (rewind a tape, start a
// watchdog, release a writer waiting on the pipe, or wait for one for good), so nothing but a
// regular file is opened, and never in a way that waits.

// Opens `name` in the open folder `folder` (or a path with AT_FDCWD) for reading, without
// blocking, once a look found a regular file there; the open file is checked to be the one
// looked at. A link at the name is followed only with `follow` (else ELOOP). The descriptor, or
// -1 with `err`: the errno of the failure, or 0 where the name holds something else than a
// regular file. `st` receives what was found.
int OpenRegularFileAt(int folder, const QByteArray& name, bool follow, struct stat* st, int* err);

// How a whole small file was read.
enum class SmallFileRead : std::uint8_t {
    Read,       // `content` holds it whole
    Missing,    // no object has the name
    NotAFile,   // a FIFO, socket, device, folder or link is there: left unread
    TooLarge,   // larger than the bound, or grew past it while read: left unread
    Failed,     // it could not be opened or read (`err` tells)
};

// Reads the regular file `name` in `folder` (or a path with AT_FDCWD) whole, when it holds at most
// `maxBytes`; a link at the name is never followed.
SmallFileRead ReadSmallFileAt(int folder, const QByteArray& name, qint64 maxBytes,
                              QByteArray* content, int* err = nullptr);

}  // namespace korvane
