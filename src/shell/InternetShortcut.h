#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

// The icon an internet shortcut is to get: its file and, when the text named one, its index.
struct InternetShortcutIcon {
    QString file;
    std::optional<int> index;  // nothing: the file's "IconIndex=" line is left as it is
};

// Splits an icon text "file,index" at its last comma. A text without a comma is a file alone;
// nothing when the index after the comma is not a whole number.
std::optional<InternetShortcutIcon> SplitInternetShortcutIcon(const QString& icon);

// An internet shortcut (".url"): INI text. The lines are kept as the bytes they were, so a
// rewrite changes only the lines it means to; the others, with their sections and order, stay.
class InternetShortcutText {
public:
    // The most lines a file may have to be rewritten.
    static constexpr int kMaxLines = 500;

    // Lines end with CR LF, LF or CR alone.
    static InternetShortcutText Parse(const QByteArray& bytes);

    int LineCount() const { return int(lines_.size()); }

    // "URL=" of the "[InternetShortcut]" section (section and key in any case).
    QString Url() const;
    // The hot key and the icon are read from the lines SetIconAndHotKey writes: those of the
    // "[InternetShortcut]" section, or of the whole file when it has no such section.
    // The value of the last line beginning "HotKey" (exact case): the text after its seventh
    // character; empty when there is none.
    QString HotKey() const;
    // From the last lines beginning "IconFile" and "IconIndex" (exact case): "file,index",
    // "file", ",index" or empty. Nothing when an "IconIndex" line holds no whole number.
    std::optional<QString> Icon(QString* problem = nullptr) const;

    // Puts the address into "URL=" of the "[InternetShortcut]" section (its first such line,
    // else a new line after the section's header, else a new section at the start).
    void SetUrl(const QString& url);
    // The icon and hot-key lines of the "[InternetShortcut]" section (the whole file when it has
    // no such section): the last "IconIndex=", "IconFile=" and "HotKey=" lines get the new
    // values (the icon lines become empty lines when there is no icon); those missing are added
    // in that order at the end of the section, the icon lines only when there is an icon.
    void SetIconAndHotKey(const std::optional<InternetShortcutIcon>& icon, const QString& hotKey);

    // Every line followed by CR LF.
    QByteArray Serialize() const;

private:
    // The first line of the "[InternetShortcut]" section after its header and the line after
    // its last; nothing when the file has no such section.
    std::optional<std::pair<int, int>> Section() const;
    // The lines the hot key and the icon are read from and written to.
    std::pair<int, int> KeyLines() const;

    QList<QByteArray> lines_;
};

}  // namespace korvane
