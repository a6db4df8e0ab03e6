#pragma once

#include <QString>

namespace korvane {

struct ActionWindowState;

// Splits a file name at its last "." into window.strBaseName (the text before it; the whole
// name when there is no ".") and window.strExtension (the text after it, without the dot).
// Pass a name, not a path: a "." in a folder name is not an extension.
void FindNameAndExtension(ActionWindowState& window, const QString& name);

}  // namespace korvane
