#pragma once

#include <QString>

#include <optional>

#include "common/platform/FsResult.h"

namespace korvane {

class ListWriterRun;
struct GenerateContext;

// A selected object is a shortcut when it is a file whose name ends ".lnk" (a link) or ".url"
// (an internet shortcut), in any case.
enum class ShortcutKind { None, Link, Internet };
ShortcutKind ShortcutKindOf(const QString& name, bool isFile);

// The line of the target list for selected object `index`: a link's target in the letter case
// found on disk, an internet shortcut's address, or the empty line for a shortcut without a
// target. Nothing for an object that is no shortcut: it is left out with an action-log line.
// A shortcut that cannot be read gives its failure.
std::optional<QString> TargetPathLine(ListWriterRun& run, long index, FsResult* failure);

// The numbered lines asked for: from start to end, each the template with its first "*"
// replaced by the number in the digit pattern (empty: plain digits).
struct NumericPlan {
    qint64 start = 1;
    qint64 end = 0;
    QString pattern;
    QString lineTemplate;
};

enum class NumericQuestions { Accepted, Cancelled, Failed };

// The five questions of a numeric-increment list, with their refusals and loop-backs. An empty
// answer anywhere cancels: the window is enabled again and hidden and "Canceled" is shown. A
// number past the 32-bit range goes to the error handler (Failed).
NumericQuestions AskNumericIncrement(GenerateContext& context, const QString& outputPath,
                                     NumericPlan* plan);
// Writes the lines, showing their progress; false when the user stopped them (logged): the run
// then writes nothing.
bool WriteNumericLines(ListWriterRun& run, const NumericPlan& plan);

}  // namespace korvane
