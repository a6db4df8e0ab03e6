#!/usr/bin/env bash
# Runs one benchmark from two release builds in turn, in one session, so that both meet the same
# machine: ./scripts/compare-bench.sh BEFORE_BUILD AFTER_BUILD NAME ROUNDS [ARGUMENTS...]
# (for example build/release of a worktree at the commit before a change, and build/release here).
# The order turns every round (before, after; after, before; ...): a benchmark that writes many
# files leaves the kernel writing them back while the next one runs, which slows whichever runs
# second.
set -euo pipefail
if (($# < 4)); then
    sed -n '2,7p' "$0"
    exit 2
fi
before=$1 after=$2 name=$3 rounds=$4
shift 4
for ((round = 1; round <= rounds; ++round)); do
    if ((round % 2)); then order=(before after); else order=(after before); fi
    for which in "${order[@]}"; do
        build=$before
        [ "$which" = after ] && build=$after
        echo "=== $which, round $round"
        "$build/bench/$name" "$@"
    done
done
