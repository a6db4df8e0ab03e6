#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

// The texts a shell link keeps after its target parts, in the order the file holds them.
enum class LinkText : int { Description = 0, RelativePath, WorkingDir, Arguments, IconLocation };

// Error number of a shortcut file that is not one, or is damaged.
constexpr int kErrInvalidFileFormat = 321;

// A shell link (".lnk") file in the documented binary Shell Link format: reads every field the
// program shows and changes the ones it edits, keeping every other byte as it was.
//
// Links come from outside, so nothing in them is trusted: every count, offset and size is
// checked against the bytes before it is used and nothing is read outside them. A damaged part
// makes the fields that depend on it unreadable (Problem() says why) and the link unwritable;
// the fields that lie before it still read.
class ShellLink {
public:
    // The most bytes a link may have; a longer file is not read.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;
    // The most characters one of its texts may have.
    static constexpr int kMaxTextLength = 0xFFFF;

    // Link flags of the header, as far as the program reads or changes them.
    enum Flag : std::uint32_t {
        HasLinkTargetIDList = 0x1,
        HasLinkInfo = 0x2,
        HasName = 0x4,
        HasRelativePath = 0x8,
        HasWorkingDir = 0x10,
        HasArguments = 0x20,
        HasIconLocation = 0x40,
        IsUnicode = 0x80,
        ForceNoLinkInfo = 0x100,
        HasExpString = 0x200,
        HasExpIcon = 0x4000,
    };
    // Signatures of the extra data blocks the program reads or drops.
    enum BlockSignature : std::uint32_t {
        EnvironmentBlock = 0xA0000001,
        TrackerBlock = 0xA0000003,
        SpecialFolderBlock = 0xA0000005,
        IconEnvironmentBlock = 0xA0000007,
        KnownFolderBlock = 0xA000000B,
        VistaIDListBlock = 0xA000000C,
    };

    // Reads a link from the bytes of its file. Never fails: look at IsLink and IsIntact.
    static ShellLink Parse(const QByteArray& bytes);
    // A new link: no target, no texts, shown normally, no hot key.
    static ShellLink Create();

    // The file begins with a shell link header.
    bool IsLink() const { return headerOk_; }
    // Every part was read; only an intact link can be written back.
    bool IsIntact() const { return problem_.isEmpty(); }
    // The first damage found, for the error log; empty when intact.
    const QString& Problem() const { return problem_; }

    // ---- fields; nothing when the part that holds the field is damaged
    // The target: the local path of the link information (or its network share and suffix),
    // else the environment-variable target, else the relative path; empty for a link to
    // something that is not a file (a control-panel item, say).
    std::optional<QString> Target() const;
    std::optional<QString> Text(LinkText which) const;
    // "path,index" as the scripting shell gives it: ",0" when the link names no icon file.
    std::optional<QString> IconLocation() const;
    std::optional<std::uint32_t> ShowCommand() const;
    std::optional<std::uint16_t> HotKey() const;
    std::uint32_t Flags() const { return flags_; }

    // ---- changes (on an intact link); false with the reason when the value cannot be stored
    // A new target: the target ID list and the blocks that describe the old target go; the link
    // information names `localPath` (when not empty), and an environment block holds
    // `environmentForm` (when not empty: the target as written with "%NAME%"). The old relative
    // path goes too, as it would lead to the old target.
    bool SetTarget(const QString& localPath, const QString& environmentForm, QString* why);
    // An empty text removes it.
    bool SetText(LinkText which, const QString& text, QString* why);
    // "path,index" (a path alone means index 0); empty or ",0": no icon file and index 0. A path
    // with "%NAME%" also goes into the icon environment block.
    bool SetIconLocation(const QString& location, QString* why);
    void SetShowCommand(std::uint32_t value) { showCommand_ = value; }
    void SetHotKey(std::uint16_t value) { hotKey_ = value; }

    // The bytes of the link: exactly the parsed bytes when nothing changed. Only for an intact
    // link.
    QByteArray Serialize() const;

private:
    struct Block {
        std::uint32_t signature = 0;
        QByteArray bytes;  // the whole block, size and signature included
    };
    enum class PartState : std::uint8_t { Absent, Read, Damaged, Unreached };

    void Damage(const QString& why);
    const Block* FindBlock(std::uint32_t signature) const;
    void RemoveBlocks(std::initializer_list<std::uint32_t> signatures);
    void PutEnvironmentBlock(std::uint32_t signature, const QString& text);
    std::optional<QString> BlockTarget(std::uint32_t signature) const;
    void SetFlag(std::uint32_t flag, bool on);
    static std::uint32_t TextFlag(LinkText which);

    bool headerOk_ = false;
    QString problem_;
    QByteArray header_;  // the 76 header bytes as read
    std::uint32_t flags_ = 0;
    std::int32_t iconIndex_ = 0;
    std::uint32_t showCommand_ = 0;
    std::uint16_t hotKey_ = 0;

    PartState idListState_ = PartState::Unreached;
    QByteArray idList_;  // size field included
    PartState linkInfoState_ = PartState::Unreached;
    QByteArray linkInfo_;
    std::optional<QString> linkInfoTarget_;  // nothing: no path in it, or a damaged inside
    bool linkInfoInsideDamaged_ = false;

    std::array<PartState, 5> textState_{};
    std::array<QString, 5> texts_;
    QByteArray textBytes_;  // every text as read, for an unchanged write
    bool textsChanged_ = false;

    PartState extraState_ = PartState::Unreached;
    std::vector<Block> blocks_;
    QByteArray tail_;  // the terminal block and anything after it
};

// Hot keys as text: "Shift+", "Ctrl+", "Alt+" in that order, then the key: A-Z, 0-9, F1-F24 or
// a key name ("Home", "PageUp", "Num5" ...); a key without a name is "VK" and its two hex digits.
// No hot key is the empty text.
QString HotKeyText(std::uint16_t value);
// Reads a hot-key text in any case and modifier order; nothing when it names no key.
std::optional<std::uint16_t> ParseHotKeyText(const QString& text);

// Windows-1252, the code page of links written without Unicode texts.
QString DecodeWindows1252(const char* bytes, qsizetype size);
// `lossless` false when a character had no byte and became "?".
QByteArray EncodeWindows1252(const QString& text, bool* lossless = nullptr);

}  // namespace korvane
