#pragma once

#include <QString>

#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {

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

// What the files of a copied source showed as their leases were asked for (SourceLeases::Take).
struct LeaseLook {
    QString written;  // the first file a program holds open for writing
    QString changed;  // the first file that is not as it was copied
    QString unasked;  // the first file whose writers could not be asked
    QString why;      // ... and why not
};

// How a copied source was found once it went to the trash (SourceLeases::FirstBroken).
struct LeaseBreak {
    QString path;         // the first file found changed; empty when none
    bool opened = false;  // ... as a program opened it for writing
};

// Read leases on the regular files of a copied source (see CopiedSource), held while it goes to
// the trash. A program that opens a leased file for writing meanwhile waits until the lease is
// given back, and the lease shows it broken: the source, put back, never leaves that program
// writing into the trash. Every lease is given back when this is destroyed.
// Each lease held keeps its file open. A folder of many files may need more descriptors than a
// run may have open: the run's limit is raised toward the highest the system allows while the
// leases are held (and set back after), and files beyond what that allows, less a spare share
// for the rest of the program, are asked and given back at once, then asked again in the trash.
class SourceLeases {
public:
    SourceLeases() = default;
    ~SourceLeases();
    SourceLeases(const SourceLeases&) = delete;
    SourceLeases& operator=(const SourceLeases&) = delete;

    // Asks for a lease on every regular file of `copied` and compares the file, as the lease
    // finds it, with its record: what changed it before has closed it again, and what opens it
    // for writing after breaks the lease. Every file whose lease is held is marked `leased`; a
    // file whose lease is not held and whose times cannot show a change gets the sum of its
    // contents, as it is now, for the comparison in the trash. Stops at the first file that a
    // program holds open for writing or that changed, every lease given back then.
    LeaseLook Take(std::vector<CopiedState>& copied);

    // Once the source was renamed to `movedTo`: the first file whose lease broke since Take,
    // whose place holds another file than the one leased, or (its lease given back at once) that
    // a program holds open for writing now.
    LeaseBreak FirstBroken(const std::vector<CopiedState>& copied, const QString& movedTo) const;

    void GiveBack();

private:
    struct Held {
        std::size_t record;
        int fd;
    };
    std::vector<Held> held_;
    std::vector<std::size_t> askAgain_;  // files whose leases were given back at once
    bool raised_ = false;
    rlim_t limit_ = 0;  // the run's descriptor limit before it was raised
};

}  // namespace korvane
