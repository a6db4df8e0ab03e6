#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace korvane {

struct AppState;

// The notices about objects a folder walk leaves out. They never block: the walk goes on while
// they are open. A name ending in a blank is an ordinary name here: it is walked and listed like
// any other and brings no notice.
enum class SkippedNotice {
    ForeignCharacters,  // frmForChar: a name that cannot be shown or kept as it is
    AllUsers,           // frmAllUsers: the All Users profile junction
};

// Shows the notices; the window a walk runs in implements it (tests record).
class SkippedNoticeWindows {
public:
    virtual ~SkippedNoticeWindows() = default;
    // Shows the notice of `kind` with `text`; a notice of that kind already open shows the new
    // text.
    virtual void ShowSkippedNotice(SkippedNotice kind, const QString& text) = 0;
};

// How the bytes of a name read from a folder can be used.
enum class NameBytes {
    Ascii,     // printable ASCII: taken as it is
    Utf8,      // valid UTF-8 without control characters
    Improper,  // not valid UTF-8, or holding a control character (U+0001 to U+001F, U+007F)
};

// One scan over the bytes of a name. An improper name cannot be shown, typed, logged or put
// in a line-based list without becoming another name. "?", "*", "[", "\" and ":" are ordinary
// name characters here.
NameBytes ClassifyNameBytes(const char* bytes, std::size_t length);
inline bool IsProperName(const QByteArray& bytes) {
    return ClassifyNameBytes(bytes.constData(), std::size_t(bytes.size())) != NameBytes::Improper;
}

// The name as the notices show it: "?" for each byte that is not part of a valid UTF-8
// character and for each control character.
QString ShownName(const QByteArray& bytes);

// The name check of the folder walks, for a name found improper: the foreign-characters notice
// (once per program run, never in Automatic Mode), and the action-log line unless
// state.notices.blnQuietNameCheck is set. The walk leaves the object out.
void IsNameValid(AppState& state, SkippedNoticeWindows& windows, const QByteArray& name,
                 const QString& folder);

// The All Users notice for `path`, every time, also in Automatic Mode; nothing is logged.
// The All Users notice's text: the folder the junction stands for lies at the top of the path's
// file system.
QString AllUsersNotice(AppState& state, const QString& path);
void ReportAllUsersFolder(AppState& state, SkippedNoticeWindows& windows, const QString& path);

// Whether a folder is the All Users profile junction of a drive. There is no such junction
// here: the answer is always "not this".
bool IsAllUsersJunction(const QString& path);

}  // namespace korvane
