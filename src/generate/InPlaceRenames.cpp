/*
 * Adapts the generate side's rename calls to the free rename routines. Each method builds a
 * RenameContext from the context's action, the stored duplicate rule and the Rename Only options,
 * and then passes it on.
 */
#include "generate/InPlaceRenames.h"

#include "generate/RenameAsTitle.h"
#include "generate/RenameFromHtmlSearch.h"
#include "generate/RenameFromSelfSearch.h"
#include "generate/RenameFromTextFile.h"
#include "generate/RenameOnly.h"

namespace korvane {

void InPlaceRenames::RenameOnly(GenerateContext& context) {
    RenameContext renames = Context(context);
    // The korvane:: prefix reaches the free function; the unqualified name would find this member
    // and call itself.
    korvane::RenameOnly(renames);
}

void InPlaceRenames::RenameAsTitle(GenerateContext& context) {
    RenameContext renames = Context(context);
    korvane::RenameAsTitle(renames);
}

void InPlaceRenames::RenameFromHTMLSearch(GenerateContext& context, const QString& file) {
    RenameContext renames = Context(context);
    korvane::RenameFromHTMLSearch(renames, file);
}

void InPlaceRenames::RenameFromSelfSearch(GenerateContext& context, const QString& file) {
    RenameContext renames = Context(context);
    korvane::RenameFromSelfSearch(renames, file);
}

void InPlaceRenames::RenameFromTextFile(GenerateContext& context, const QString& file) {
    RenameContext renames = Context(context);
    korvane::RenameFromTextFile(renames, file);
}

}  // namespace korvane
