#!/usr/bin/env bash
# Measures telkaro-tool sync as whole processes over a generated vdir held in
# the page cache, beside `cat` of every card to /dev/null, with hyperfine
# (medians) and /usr/bin/time (peak memory):
#   bench/sync_benchmarks.sh [BUILD_DIR] [CARDS] [FIRST_SYNC_CARDS]
# CARDS defaults to 100000 (about 4 KB each, a quarter with a 3 KB photo),
# FIRST_SYNC_CARDS to 10000. BUILD_DIR must be configured with
# -DTELKARO_BENCHMARKS=ON and built. Needs hyperfine and time.
set -euo pipefail
build="${1:-build}"
cards="${2:-100000}"
first="${3:-10000}"
tool="$(realpath "$build/src/tool/telkaro-tool")"
generate="$(realpath "$build/bench/telkaro-generate-vdir")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

median_ms() { # the median of hyperfine's runs of "$@", in ms
    hyperfine --style none --warmup 1 --runs "${runs:-7}" --export-json m.json "$@" >/dev/null 2>&1
    python3 -c 'import json; print("%.0f" % (json.load(open("m.json"))["results"][0]["median"] * 1000))'
}
peak_mib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.0f", $1 / 1024 }'; }
cat_all() { echo "find $1 -maxdepth 1 -name '*.vcf' -exec cat {} + > /dev/null"; }

"$generate" "$cards" big
"$tool" sync big.tkr big >/dev/null 2>&1
cat_ms=$(median_ms "$(cat_all big)")
idle_ms=$(median_ms "$tool sync big.tkr big")
idle_peak=$(peak_mib "$tool" sync big.tkr big)
# One DONE-style change in the file and one card replaced, before each run.
cat >change.sh <<'SCRIPT'
n=$((RANDOM * 3 % CARDS))
python3 - "$n" <<'PY'
import sys, os
n = int(sys.argv[1])
with open("big.tkr", "r+b") as f:
    f.seek(n * 135 + 63)
    f.write(b"\x05" + str(n % 100000).rjust(5, "9").encode())
card = "big/card-%d.vcf" % ((n + 7) % int(os.environ["CARDS"]))
text = open(card, "rb").read().replace(b"BDAY:1980-01-01", b"BDAY:1981-02-02")
open(card + ".new", "wb").write(text)
os.replace(card + ".new", card)
PY
SCRIPT
export CARDS="$cards"
change_ms=$(runs=9 median_ms --prepare "bash change.sh" "$tool sync big.tkr big")
state_kib=$(du -k big/.telkaro/state | cut -f1)
vdir_kib=$(du -sk --apparent-size --exclude=.telkaro big | cut -f1)

"$generate" "$first" small
small_cat_ms=$(median_ms "$(cat_all small)")
first_ms=$(runs=5 median_ms --prepare "rm -rf small/.telkaro first.tkr" "$tool sync first.tkr small")

ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }
echo "cat of $cards cards: $cat_ms ms"
echo "sync with nothing to do: $idle_ms ms ($(ratio "$idle_ms" "$cat_ms")x cat), peak $idle_peak MiB"
echo "sync after one change on each side: $change_ms ms ($(ratio "$change_ms" "$cat_ms")x cat)"
echo "state: $state_kib KiB of a $vdir_kib KiB vdir ($(python3 -c "print('%.1f' % (100 * $state_kib / $vdir_kib))")%)"
echo "first sync of $first cards: $first_ms ms, cat $small_cat_ms ms ($(ratio "$first_ms" "$small_cat_ms")x cat)"
