#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace korvane {

class FileSystem;
struct CopiedState;

// What the system can tell of programs writing a file.
enum class WriterAnswer : std::uint8_t {
    None,        // no program holds the file open for writing
    Writing,     // a program holds it open for writing, perhaps between two of its writes
    CannotTell,  // this run may not ask (another owner's file), or the file system cannot answer
};

// Whether a program holds the file open as `fd` open for writing. `fd` is open for reading only,
// as a copy reads its source (this run's own reading is no writer).
// Comparing a file's record before and after a copy cannot see a writer that waits between two
// writes; the kernel can: it refuses a read lease while the file is open for writing anywhere on
// this machine. The lease is given back at once, and the signal that would tell of it being
// broken meanwhile is kept from ending the program. Where the lease tells nothing of writers (the
// file is another owner's, leases are switched off, or a network file system answers for its
// server, which may refuse a lease to a file nobody writes), the answer is CannotTell, and the
// caller goes by what it compares.
WriterAnswer AskForWriter(int fd);
// The same for a caller done with `fd`: closes it, which gives the lease back with one call fewer
// for every file a copy asks of.
WriterAnswer AskForWriterAndClose(int fd);

// How the program names a file that a program holds open for writing.
QString StillWrittenText(const QString& path);

// The path of the first regular file of a copied source (see CopiedSource) that a program holds
// open for writing now; empty when none does or none can be asked.
QString FirstStillWritten(FileSystem& fs, const std::vector<CopiedState>& copied);

}  // namespace korvane
