// Interim: the option file comes with the options work.
#include "settings/OptionFile.h"

namespace korvane {

void OpenOptionFile(AppState&) {}
bool SaveOptionFile(AppState&) { return true; }

}  // namespace korvane
