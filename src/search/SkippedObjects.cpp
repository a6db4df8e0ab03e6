/*
 * Checks the raw bytes of names met during a search. ClassifyNameBytes sorts a name as plain
 * ASCII, valid UTF-8 or improper, and ShownName turns the bytes into text that can be shown, with
 * "?" for bytes that cannot be. IsNameValid uses both: it shows one notice per session through the
 * notice windows, guarded by state.notices, and writes each name it is given to the action log
 * unless quiet checking is on. AllUsersNotice builds the text that ReportAllUsersFolder sends to
 * the same windows.
 */
#include "search/SkippedObjects.h"

#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kTwoBreaks = QStringLiteral("\r\n\r\n");
const QString kFourBreaks = QStringLiteral("\r\n\r\n\r\n\r\n");

bool IsContinuation(unsigned char byte) {
    // Continuation bytes have the form 10xxxxxx, that is 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at `bytes` (2 to 4), or 0 when the bytes there do not
// form one. Overlong forms, surrogates and values above U+10FFFF are not valid.
std::size_t Utf8CharLength(const unsigned char* bytes, std::size_t left) {
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The lead byte fixes the length, and low/high bound the second byte. Example: C3 A9 has a
    // lead in C2..DF, so the length is 2, and A9 lies within 80..BF, so the result is 2. A lead of
    // E0 needs A0 or more as its second byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The check left < length comes first, so a sequence cut off at the end of the name is refused
    // before bytes past it are read.
    if (left < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(bytes[i]))
            return 0;
    }
    return length;
}

// Covers the C0 controls and DEL. Bytes 0x80 to 0x9F never reach this check, since they are never
// lead bytes.
bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

// Stops at the first control byte or invalid sequence. A single multibyte character makes the name
// Utf8, and an empty name stays Ascii.
NameBytes ClassifyNameBytes(const char* text, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    NameBytes kind = NameBytes::Ascii;
    for (std::size_t i = 0; i < length;) {
        const unsigned char byte = bytes[i];
        if (byte < 0x80) {
            if (IsControl(byte))
                return NameBytes::Improper;
            ++i;
            continue;
        }
        const std::size_t step = Utf8CharLength(bytes + i, length - i);
        if (step == 0)
            return NameBytes::Improper;
        kind = NameBytes::Utf8;
        i += step;
    }
    return kind;
}

// Each bad byte becomes one "?", and decoding resumes at the next byte: "a\xFFb" is shown as
// "a?b".
QString ShownName(const QByteArray& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.constData());
    const std::size_t length = std::size_t(name.size());
    QString shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < length;) {
        const unsigned char byte = bytes[i];
        if (byte < 0x80) {
            shown += IsControl(byte) ? QLatin1Char('?') : QLatin1Char(char(byte));
            ++i;
            continue;
        }
        const std::size_t step = Utf8CharLength(bytes + i, length - i);
        if (step == 0) {
            shown += QLatin1Char('?');
            ++i;
            continue;
        }
        // Only spans already checked by Utf8CharLength are decoded here.
        shown += DecodeValidUtf8(name.constData() + i, qsizetype(step));
        i += step;
    }
    return shown;
}

void IsNameValid(AppState& state, SkippedNoticeWindows& windows, const QByteArray& name,
                 const QString& folder) {
    const QString shown = ShownName(name);
    // Counting UCS-4 units counts code points, so a 4-byte character counts once and not as two
    // UTF-16 units.
    const qsizetype characters = shown.toUcs4().size();
    // The box shows "?" where the name cannot be shown; the log keeps the name byte for byte
    // (its bytes that are not UTF-8 escaped), since "?" would name another object.
    const auto described = [&](const QString& nameText) {
        // Once joined with line breaks, each empty string makes a blank line.
        return QStringList{
            QString(),
            QString(),
            QStringLiteral("A file or folder was found in "),
            QString(),
            folder + QStringLiteral("."),
            QString(),
            QStringLiteral("It contains ") + QString::number(characters) +
                QStringLiteral(" characters in its name. "),
            QString(),
            QStringLiteral("The name is: "),
            QString(),
            nameText,
            QString(),
            QStringLiteral("where '?' - represents non-Western Europe character encoding.")};
    };
    const QStringList description = described(shown);
    SkippedObjectNotices& notices = state.notices;
    // Automatic mode never shows the box. The flag is set only when the box is shown, which limits
    // it to once per session.
    if (!state.options.blnAutoMode && !notices.blnNameWarningShown) {
        const QString notice =
            description.join(kBreak) + kTwoBreaks +
            QStringLiteral("This file/folder will be not displayed or included in totals.") +
            kFourBreaks +
            QStringLiteral(
                "For this session, you will get no more warnings about names like this.") +
            kTwoBreaks +
            QStringLiteral("The warnings are placed in the Action Log, if you have turned it on.") +
            kFourBreaks +
            QStringLiteral("Turning on 'Automatic Mode' will stop this message completely.");
        windows.ShowSkippedNotice(SkippedNotice::ForeignCharacters,
                                  QStringLiteral("Routine IsNameValid - ") + notice);
        notices.blnNameWarningShown = true;
    }
    // Logging does not depend on the once-per-session flag, and it gets the byte-faithful name
    // instead of the "?" form.
    if (!notices.blnQuietNameCheck)
        WriteToActionLog(state, TimedLines(state, described(DecodePathBytes(name))));
}

QString AllUsersNotice(AppState& state, const QString& path) {
    // Without mount information the drive is "/".
    const QString drive =
        state.platform.mounts ? GetDriveOrShare(path, *state.platform.mounts) : QStringLiteral("/");
    return path + QStringLiteral(" is not a real folder. You may want to add the actual folder ") +
           JoinPath(drive, QStringLiteral("ProgramData")) +
           QStringLiteral(" to your search location list.");
}

void ReportAllUsersFolder(AppState& state, SkippedNoticeWindows& windows, const QString& path) {
    windows.ShowSkippedNotice(SkippedNotice::AllUsers, AllUsersNotice(state, path));
}

bool IsAllUsersJunction(const QString& /*path*/) {
    return false;
}

}  // namespace korvane
