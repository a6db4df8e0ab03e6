#pragma once

#include <QString>

#include <optional>

#include "actions/RoadEnding.h"

namespace korvane {

struct GenerateContext;

// The roads of the action window's OK button for every action that neither copies nor moves:
// the file writers, Make Folders, one step of an automated playlist run and the five renames.
// Each checks the destination text (the action window's cmbDir, tidied by the button's
// handler), asks for confirmation, logs the request and calls the routine that does the work;
// the handler then ends the press as the returned RoadEnding says.

// True for the action names these roads serve.
bool IsHandOffAction(const QString& action);

// Runs the road of state.action.strAction; nothing when the action has no road here.
std::optional<RoadEnding> RunHandOffRoad(GenerateContext& context);

// The roads one by one.
RoadEnding FileWritingRoad(GenerateContext& context);  // lists, pages, MPLs, numeric lists
RoadEnding MakeFoldersRoad(GenerateContext& context);
RoadEnding AutomatedPlaylistRoad(GenerateContext& context);
RoadEnding RenameRoad(GenerateContext& context);         // "Rename"
RoadEnding RenameAsTitleRoad(GenerateContext& context);  // "RenameAsTitle"
// "RenameFromHTMLSearch", "RenameFromSelfSearch", "RenameFromTextFile": the destination text
// names the source file.
RoadEnding SourceRenameRoad(GenerateContext& context);

}  // namespace korvane
