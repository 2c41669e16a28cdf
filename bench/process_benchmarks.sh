#!/usr/bin/env bash
# Measures whole processes over a generated directory file of 1,000,000 records
# (135 MB, 10% nameless) held in the page cache, beside cat, cp and sqlite3.
#   bench/process_benchmarks.sh [BUILD_DIR] [RECORDS]
# BUILD_DIR must be configured with -DTELKARO_BENCHMARKS=ON and built.
set -euo pipefail
build="${1:-build}"
records="${2:-1000000}"
tool="$build/src/tool/telkaro-tool"
generate="$build/bench/telkaro-generate"
runs=9

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/million.tkr"
"$generate" "$records" "$file"

# The best wall-clock time of $runs runs, in milliseconds.
best_of() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000))
        if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
    done
    printf '%d.%03d ms' $((best / 1000)) $((best % 1000))
}

# The compaction changes its file, so each run starts from a fresh copy;
# only the compaction itself is timed.
best_compaction() {
    local best=""
    for _ in $(seq "$runs"); do
        cp "$file" "$work/compact.tkr"
        local start end
        start=$(date +%s%N)
        "$tool" compact "$work/compact.tkr"
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000))
        if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
    done
    printf '%d.%03d ms' $((best / 1000)) $((best % 1000))
}

# An import appends, so each run starts from no file; only the import is timed.
best_import() {
    local format="$1" input="$2" best=""
    for _ in $(seq "$runs"); do
        rm -f "$work/imported.tkr"
        local start end
        start=$(date +%s%N)
        "$tool" import "$work/imported.tkr" --format "$format" "$input" >/dev/null
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000))
        if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
    done
    printf '%d.%03d ms' $((best / 1000)) $((best % 1000))
}

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

cat "$file" >/dev/null
echo "records: $records, file: $(stat -c %s "$file") bytes"
echo
echo "cat FILE > /dev/null                          $(best_of cat "$file")"
echo "telkaro-tool search FILE --by surname SM      $(best_of "$tool" search "$file" --by surname SM)"
echo "  (matches: $("$tool" search "$file" --by surname SM | wc -l))"

# The same records in SQLite: every record, as 'list' shows it.
"$tool" list "$file" >"$work/million.tsv"
sqlite3 "$work/million.db" <<SQL
CREATE TABLE entries(record INTEGER, name TEXT, surname TEXT, phone1 TEXT, phone2 TEXT, comments TEXT);
.mode tabs
.import $work/million.tsv entries
SQL
query="SELECT count(*) FROM entries WHERE surname LIKE 'SM%'"
echo "sqlite3 DB \"$query\"   $(best_of sqlite3 "$work/million.db" "$query")"
echo "  (count: $(sqlite3 "$work/million.db" "$query"))"
echo
echo "telkaro-tool export FILE --format csv -o OUT  $(best_of "$tool" export "$file" --format csv -o "$work/out.csv")"
echo "telkaro-tool export FILE --format vcard -o OUT $(best_of "$tool" export "$file" --format vcard -o "$work/out.vcf")"
echo
echo "cp FILE COPY                                  $(best_of cp "$file" "$work/copy.tkr")"
echo "cp FILE COPY && sync COPY                     $(best_of sh -c "cp '$file' '$work/copy.tkr' && sync '$work/copy.tkr'")"
echo "telkaro-tool compact FILE                     $(best_compaction)"
echo
# The same number of entries as records, none nameless, as CSV and vCard.
"$generate" "$records" "$work/named.tkr" 0
"$tool" export "$work/named.tkr" --format csv -o "$work/in.csv"
"$tool" export "$work/named.tkr" --format vcard -o "$work/in.vcf"
echo "telkaro-tool import NEW --format csv IN       $(best_import csv "$work/in.csv")  ($records rows)"
echo "telkaro-tool import NEW --format vcard IN     $(runs=3 best_import vcard "$work/in.vcf")  ($records cards)"
echo
"$generate" 10000 "$work/small.tkr"
cp "$file" "$work/compact.tkr"
echo "peak memory, compact of 10,000 records        $(peak_kib "$tool" compact "$work/small.tkr") KiB"
echo "peak memory, compact of $records records    $(peak_kib "$tool" compact "$work/compact.tkr") KiB"
echo "peak memory, export of $records records     $(peak_kib "$tool" export "$file" --format csv -o "$work/out.csv") KiB"
echo "peak memory, search SM of $records records  $(peak_kib "$tool" search "$file" --by surname SM) KiB"
rm -f "$work/imported.tkr"
echo "peak memory, import of $records CSV rows     $(peak_kib "$tool" import "$work/imported.tkr" --format csv "$work/in.csv") KiB"
