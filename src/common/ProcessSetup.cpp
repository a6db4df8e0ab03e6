#include "common/ProcessSetup.h"

#include <malloc.h>

#include <cstdlib>

namespace korvane {

void PrepareProcessForLargeLists() {
    if (std::getenv("TZ") == nullptr) {
        ::setenv("TZ", ":/etc/localtime", 0);
    }
    // Blocks up to 256 MB come from the heap, and up to 512 MB of freed heap stays with it.
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

}  // namespace korvane
