/*
 * Checks what a path for one of the program's own files leads to, and words the notice shown when
 * it is not a regular file. UseOwnFile maps the place's kind to a use and tells of a refused path
 * only once per run, by recording it in state.logs.ownFilesTold; TellNotWritten words a failed
 * write in the same form.
 */
#include "common/OwnFiles.h"

#include "common/BoundedReads.h"
#include "common/platform/FilePlace.h"
#include "common/platform/FsResult.h"
#include "state/AppState.h"

namespace korvane {

QString NotAFileNotice(const QString& path, const FilePlace& place) {
    const QString what = NotAFileText(place.mode);
    // Through a link, the notice also names in parentheses the object the link ends at.
    const QString is = place.throughLink
                           ? QStringLiteral(" leads to ") + what + QStringLiteral(" (") +
                                 place.object + QLatin1Char(')')
                           : QStringLiteral(" is ") + what;
    return path + is + QStringLiteral(", not a file; Korvane neither reads nor replaces it. ");
}

OwnFileUse UseOwnFile(AppState& state, const QString& path, const QString& whatFollows) {
    const FilePlace place = LookAtFilePlace(path);
    switch (place.kind) {
        case PlaceKind::Missing:
        case PlaceKind::File:
            return OwnFileUse::Use;
        case PlaceKind::NullDevice:
            return OwnFileUse::KeepNone;
        case PlaceKind::NotAFile:
            break;
    }
    // A path already in this list is refused without a second notice.
    QStringList& told = state.logs.ownFilesTold;
    if (!told.contains(path)) {
        told.append(path);
        TellOwnFileNotice(state, NotAFileNotice(path, place) + whatFollows);
    }
    return OwnFileUse::Refused;
}

void TellNotWritten(AppState& state, const QString& path, const FsResult& failure,
                    const QString& whatFollows) {
    // The failure's description goes in parentheses between the path and whatFollows.
    TellOwnFileNotice(state, path + QStringLiteral(" was not written (") + failure.description +
                                 QStringLiteral("). ") + whatFollows);
}

}  // namespace korvane
