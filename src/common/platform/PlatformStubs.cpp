// Placeholder body so the program links while the trash is written; replaced by its real
// implementation in its own file.
#include "common/platform/Mounts.h"
#include "common/platform/Trash.h"

namespace korvane {

namespace {
class RefusingTrash : public Trash {
public:
    TrashOutcome MoveToTrash(const QString&) override { return {TrashOutcome::Refused, 0, {}, {}}; }
};
}  // namespace
std::unique_ptr<Trash> MakeSystemTrash(const Mounts&) {
    return std::make_unique<RefusingTrash>();
}

}  // namespace korvane
