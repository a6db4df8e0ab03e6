#pragma once

namespace korvane {

// Sets the process up for lists of a quarter of a million rows, before anything else runs:
// - without TZ the C library reads /etc/localtime again on every local-time conversion, and a
//   full list converts that many dates: TZ names the local zone once;
// - the large buffers of a search, a sort or a regroup are kept by the allocator when freed,
//   so the next one reuses memory already in place instead of faulting fresh pages in row by
//   row.
void PrepareProcessForLargeLists();

}  // namespace korvane
