#pragma once

#include <QByteArray>
#include <QString>

#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"
#include "shell/ShellLink.h"

namespace korvane {

// Reading and rewriting shortcut files. Tests replace it to fail a step.
class ShortcutFiles {
public:
    virtual ~ShortcutFiles() = default;

    // Reads a whole shortcut file of at most `limit` bytes. Only a regular file is read (a
    // symbolic link is followed), never waiting on a pipe; a larger file is refused (321).
    virtual FsResult Read(const QString& path, QByteArray* bytes,
                          qsizetype limit = ShellLink::kMaxFileSize) const;

    // Replaces the contents of an existing file: the bytes go to a temporary file beside it,
    // which takes the file's mode (read-only included) and owner and is renamed over it only
    // when completely written. A failure leaves the file as it was. A symbolic link is followed
    // to its file; anything but a regular file there (a pipe, a device) is refused (75). A mode
    // the drive cannot hold (FAT) is no failure.
    virtual FsResult Replace(const QString& path, const QByteArray& bytes);

    // The one real instance.
    static ShortcutFiles& System();

private:
    // Makes the temporaries of Replace, so that they bear the program's mark and a later run
    // clears what a killed one left beside the shortcuts it saved.
    FileSystem temporaries_;
};

}  // namespace korvane
