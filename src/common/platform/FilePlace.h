#pragma once

#include <QString>

#include <cstdint>

#include "common/platform/FsResult.h"

namespace korvane {

// What a name that a text file is written to (or read from) leads to, a link followed to what
// it names. Only a regular file is ever read, written or replaced there: a pipe, a socket, a
// device or a folder is left as it is, since renaming a new file over it would destroy it (a
// device node, a pipe another program reads) or fail half-way. The null device, named or linked
// to, is the user's way of keeping none of a file.
enum class PlaceKind : std::uint8_t {
    Missing,     // nothing there (or a link that names nothing): a new file may be made
    File,        // a regular file
    NullDevice,  // the null device (character device 1, 3), whatever its name
    NotAFile,    // a pipe, a socket, another device or a folder
};

struct FilePlace {
    PlaceKind kind = PlaceKind::Missing;
    QString object;            // what the name leads to: the name itself unless it is a link
    bool throughLink = false;  // the name is a link
    std::uint32_t mode = 0;    // the object's type and permission bits
};

// Looks at `path`, following a link there (and links on the way) to its object.
FilePlace LookAtFilePlace(const QString& path);

// What an object that is not a regular file is, as a person says it: "a FIFO", "a socket",
// "a device", "a folder".
QString NotAFileText(std::uint32_t mode);

// The failure of a step refused because `path` leads to `place`, which is not a regular file:
// error 75, with what the object is.
FsResult NotAFileFailure(const QString& path, const FilePlace& place);

}  // namespace korvane
