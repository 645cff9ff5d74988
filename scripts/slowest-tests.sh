#!/usr/bin/env bash
# Prints the slowest tests of a ctest JUnit report, slowest first: scripts/slowest-tests.sh FILE [N]
set -euo pipefail
report=$1
count=${2:-10}
[ -f "$report" ] || { echo "slowest: no report at $report"; exit 0; }
echo "slowest $count tests of $report:"
python3 - "$report" "$count" <<'PY'
import sys
import xml.etree.ElementTree as tree
cases = tree.parse(sys.argv[1]).getroot().iter("testcase")
timed = sorted(((float(c.get("time", 0)), c.get("name", "?")) for c in cases), reverse=True)
for seconds, name in timed[: int(sys.argv[2])]:
    print(f"{seconds:9.2f} s  {name}")
PY
