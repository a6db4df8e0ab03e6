#pragma once

#include <QString>

namespace korvane {

// Outcome of sending one object to the trash.
struct TrashOutcome {
    enum Kind { Trashed, NotFound, Refused, Failed };
    Kind kind = Failed;
    int number = 0;       // the program's error number for Failed/Refused
    QString description;  // the system's text or the reason for a refusal
    QString trashedAs;    // where the object went (the files/ entry)
};

// The freedesktop.org trash. An object is moved into the trash of its own file system with a
// rename; an object whose file system has no usable trash is refused, never deleted.
class Trash {
public:
    virtual ~Trash() = default;
    virtual TrashOutcome MoveToTrash(const QString& path) = 0;
    // Writes what the trash keeps for later (the size cache of trashed folders); a command that
    // trashed many objects calls it once at its end.
    virtual void Flush() {}
};

}  // namespace korvane

#include <memory>

namespace korvane {
class Mounts;
// The trash of the running system, for objects on any mount of the given table.
std::unique_ptr<Trash> MakeSystemTrash(const Mounts& mounts);
}  // namespace korvane
