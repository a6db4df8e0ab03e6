#pragma once

#include <QByteArray>

#include <cstdint>

namespace korvane {

// The POSIX access lists, kept as extended attributes: an object's own list, and the list a
// folder passes on to every object made in it.
inline constexpr char kAccessListAttribute[] = "system.posix_acl_access";
inline constexpr char kDefaultListAttribute[] = "system.posix_acl_default";

// Which of the two lists an object has.
struct AccessListsHeld {
    bool access = false;
    bool defaults = false;

    // Notes the extended attribute `name` when it is one of the lists.
    void Note(const char* name);
};

// Takes from a new copy each list its source has not: the copy took them from the default list
// of the folder it was made in, and they would let in whom the source keeps out. A copy that
// loses an access list is given the source's `mode` again, which the list had narrowed. The copy
// is open as `fd`, or else is the object named `path`, a link there not followed (a link has no
// lists). Returns 0, or the errno of a list that could not be taken away.
int DropInheritedAccessLists(int fd, const QByteArray& path, std::uint32_t mode,
                             AccessListsHeld source);

// Whether the folder `path` may pass on an access list to what is made in it (a link there
// followed): true when it has a default list, or when that cannot be told.
bool PassesOnLists(const QByteArray& path);

// Gives the object open as `fd` exactly the access lists of the object named `from` (a link there
// not followed), as a file written anew to take the place of `from` must have: the lists `from`
// has, and none its folder passed on that `from` has not. `mode` is the new object's. Returns 0,
// or the errno of a list that could not be read, given or taken away.
int TakeAccessListsOf(const QByteArray& from, int fd, std::uint32_t mode);

}  // namespace korvane
