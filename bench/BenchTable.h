#pragma once

// One row of the table of performance targets the benchmarks print: the measure, the figure of
// this run, the target and whether it was met. Figures only: a benchmark never fails on them.
#include <cstdio>

namespace korvane::bench {

inline void PrintTableHeader() {
    std::printf("| %-46s | %-40s | %-28s | %-4s |\n", "measure", "this run", "target", "met");
    std::printf("|%s|%s|%s|%s|\n", "------------------------------------------------",
                "------------------------------------------", "------------------------------",
                "------");
}

inline void PrintTableRow(const char* measure, const char* figure, const char* target, bool met) {
    std::printf("| %-46s | %-40s | %-28s | %-4s |\n", measure, figure, target, met ? "yes" : "no");
}

}  // namespace korvane::bench
