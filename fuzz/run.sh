#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR SECONDS - builds nothing; runs each fuzz target for SECONDS on a copy of its
# seed corpus. A finding (crash, sanitizer report, failed oracle) fails the run.
set -euo pipefail
build="$1"
seconds="${2:-10}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for seeds in "$here"/corpus/*/; do
  name="$(basename "$seeds")"
  mkdir -p "$work/$name"
  echo "fuzz: $name for ${seconds}s"
  if ! (cd "$work" && "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 "$work/$name" "$seeds" > "$work/$name.log" 2>&1); then
    echo "fuzz: $name FOUND A FAULT"
    tail -40 "$work/$name.log"
    mkdir -p "$build/findings"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$build/findings/" 2>/dev/null || true
    status=1
  fi
done
exit $status
