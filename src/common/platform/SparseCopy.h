#pragma once

#include <QString>

#include <sys/types.h>

#include "common/platform/FsResult.h"

namespace korvane {

// True for an error by which a copy inside the kernel (copy_file_range) says it cannot copy
// between two files, which then go through a buffer.
bool KernelCopyRefused(int err);

// Whether the open file `fd` of `size` bytes has a hole before its end (lseek SEEK_HOLE). Moves
// the file's position.
bool HoleBeforeEnd(int fd, off_t size);

// Copies the open file `in` into the new, empty file `out` stretch of data by stretch of data
// (lseek SEEK_DATA and SEEK_HOLE), so that the holes between them stay holes in the copy: a copy
// inside the kernel or through a buffer would fill them and take room for them. Each stretch is
// copied inside the kernel where it can be, else through a buffer. The copy ends where `in` ends
// once copied, at most `limit` bytes in, a hole at the end included. The positions of the two
// files are neither used nor moved.
FsResult CopyKeepingHoles(int in, int out, qint64 limit, const QString& source,
                          const QString& target);

}  // namespace korvane
