#pragma once

#include "generate/GenerateContext.h"
#include "generate/RenameContext.h"

namespace korvane {

// The renames in place as the hand-off roads call them: each runs on the road's state and
// window with the action window's "Rename Only" frame and duplicate rename rule, which must
// outlive it.
class InPlaceRenames : public RenameRoutines {
public:
    InPlaceRenames(const RenameOnlyOptions& options, const DuplicateRenameRule& rule)
        : options_(options), rule_(rule) {}

    void RenameOnly(GenerateContext& context) override;
    void RenameAsTitle(GenerateContext& context) override;
    void RenameFromHTMLSearch(GenerateContext& context, const QString& file) override;
    void RenameFromSelfSearch(GenerateContext& context, const QString& file) override;
    void RenameFromTextFile(GenerateContext& context, const QString& file) override;

private:
    RenameContext Context(GenerateContext& context) const {
        return RenameContext{context.Action(), rule_, &options_};
    }

    const RenameOnlyOptions& options_;
    const DuplicateRenameRule& rule_;
};

}  // namespace korvane
