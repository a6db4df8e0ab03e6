#pragma once

#include <QString>

#include <vector>

namespace korvane {

class FileSystem;
struct GenerateContext;

// Makes many empty folders at once in the folder D that the action window's destination box
// names: one for each line of a chosen text file (up to its "*EOF"), or a range of numbers with
// leading zeros, or a range of one- to three-character names counted in base 36 ("0" to "ZZZ").
// Every answer is taken before the first folder is made. The window is hidden on every ending
// but the general error exit; its action-log line ("User selected to create folders ...")
// names what was made.
void MakeFolders(GenerateContext& context);

// The digit pattern of numbered names: W - 1 "0"s and one "#", W being the digits of
// start + count, at least 4 ("0001" to "0100" for 1 and 100).
QString NumericFolderPattern(qint64 start, qint64 count);

// The base-36 names from the padded start to the padded end (three characters each, "0" to
// "9" then "A" to "Z"), in counting order, without their leading zeros ("00A" gives "A").
std::vector<QString> AlphanumericFolderNames(const QString& paddedStart, const QString& paddedEnd);

// Why a line of a folder-name list cannot name a folder inside D (an absolute path, a ".."
// level, a NUL, a level's name longer than `nameMax` bytes, or a folder link that leads out of
// D); empty when it can.
QString FolderLineRefusal(const FileSystem& fs, const QString& folder, const QString& name,
                          int nameMax);

// Names the system reserves for devices. There are none here, so every name may be a folder.
bool IsReservedDeviceName(const QString& name);

}  // namespace korvane
