#!/usr/bin/env bash
# Measures whole processes over generated directory files held in the page
# cache, each beside `cat FILE > /dev/null` in the same run, and prints the
# ratios; every command writes to /dev/null.
#   bench/process_benchmarks.sh [BUILD_DIR] [RECORDS...]
# BUILD_DIR must be configured with -DTELKARO_BENCHMARKS=ON and built;
# RECORDS defaults to 1000000 5000000. Needs /usr/bin/time (package time);
# sqlite3 is measured too when it is installed.
set -euo pipefail
build="${1:-build}"
shift || true
sizes=("$@")
[[ ${#sizes[@]} -eq 0 ]] && sizes=(1000000 5000000)
tool="$(realpath "$build/src/tool/telkaro-tool")"
generate="$(realpath "$build/bench/telkaro-generate")"
window="$(realpath "$build/bench/telkaro-window-search")"
runs=9

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The wall-clock time of one run, in microseconds.
time_us() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
ms() { printf '%d.%d' $(($1 / 1000)) $((($1 % 1000) / 100)); }
ratio() { printf '%d.%02d' $(($1 / $2)) $(((($1 % $2) * 100) / $2)); }

# One line: the best of $runs runs of the command and of cat over $file, taken
# in turns so that both see the machine at the same pace; the ratio of the
# two; the command's peak memory. A command given as "-" is cat alone.
measure() {
    local label="$1"
    shift
    local best_cat="" best=""
    for _ in $(seq "$runs"); do
        local cat_us us
        cat_us=$(time_us cat "$file")
        us=$(time_us "$@")
        if [[ -z "$best_cat" || $cat_us -lt $best_cat ]]; then best_cat=$cat_us; fi
        if [[ -z "$best" || $us -lt $best ]]; then best=$us; fi
    done
    printf '  %-50s %8s ms  cat %6s ms  %6sx cat  peak %6d KiB\n' "$label" "$(ms "$best")" "$(ms "$best_cat")" \
        "$(ratio "$best" "$best_cat")" "$(peak_kib "$@")"
}

for records in "${sizes[@]}"; do
    file="$work/$records.tkr"
    "$generate" "$records" "$file"
    cat "$file" >/dev/null
    bytes=$(stat -c %s "$file")
    echo "== $records records, $bytes bytes (10% nameless)"
    for prefix in S SM "" ZZ; do
        matches=$("$tool" search "$file" --by surname "$prefix" | wc -l)
        measure "search --by surname '$prefix' ($matches matches)" "$tool" search "$file" --by surname "$prefix"
    done
    measure "list ($records lines)" "$tool" list "$file"
    number=$("$tool" list "$file" | sed -n 3p | cut -f4)
    matches=$("$tool" who "$file" "$number" | wc -l)
    measure "who '$number' ($matches matches)" "$tool" who "$file" "$number"
    # The same with the dialling rules of a home region, and numbers' prefixes.
    measure "who '$number' --region DE" "$tool" who "$file" "$number" --region DE
    for prefix in '030 12' '+36 777 23'; do
        measure "search --by phone '$prefix' --region DE" "$tool" search "$file" --by phone "$prefix" --region DE
    done
    measure "search --by phone 3677 (digits, no region)" "$tool" search "$file" --by phone 3677
    for prefix in S øst; do
        matches=$("$tool" search "$file" --fold "$prefix" | wc -l)
        measure "search --fold '$prefix' ($matches matches)" "$tool" search "$file" --fold "$prefix"
    done

    # The window program: START SEARCH for every record, in a folder of its own.
    mkdir -p "$work/window" && ln -sf "$file" "$work/window/all.tkr"
    (cd "$work/window" && "$window" all.tkr 2>/dev/null) | sed 's/^/  window program: /'
    peak=$(cd "$work/window" && "$window" all.tkr 2>/dev/null | sed -n 's/^peak resident memory \([0-9.]*\) MiB/\1/p')
    echo "  window program: peak memory / file size = $(awk "BEGIN { printf \"%.2f\", $peak * 1048576 / $bytes }")"
    echo
done

# The other commands, over the first size.
records="${sizes[0]}"
file="$work/$records.tkr"
echo "== other commands, $records records"
# check reads every number with the dialling rules, on all cores.
measure "check --region DE" "$tool" check "$file" --region DE
measure "check --strict --region DE" "$tool" check "$file" --strict --region DE
measure "export --format csv -o OUT" "$tool" export "$file" --format csv -o "$work/out.csv"
measure "export --format vcard -o OUT" "$tool" export "$file" --format vcard -o "$work/out.vcf"
measure "cp FILE COPY" cp "$file" "$work/copy.tkr"
measure "cp FILE COPY && sync COPY" sh -c "cp '$file' '$work/copy.tkr' && sync '$work/copy.tkr'"
# The compaction changes its file: each run starts from a fresh copy, and only it is timed.
compact_best=""
for _ in $(seq "$runs"); do
    cp "$file" "$work/compact.tkr"
    us=$(time_us "$tool" compact "$work/compact.tkr")
    if [[ -z "$compact_best" || $us -lt $compact_best ]]; then compact_best=$us; fi
done
cp "$file" "$work/compact.tkr"
printf '  %-50s %8s ms  peak %6d KiB\n' "compact FILE" "$(ms "$compact_best")" \
    "$(peak_kib "$tool" compact "$work/compact.tkr")"
if command -v sqlite3 >/dev/null; then
    "$tool" list "$file" >"$work/entries.tsv"
    sqlite3 "$work/entries.db" <<SQL
CREATE TABLE entries(record INTEGER, name TEXT, surname TEXT, phone1 TEXT, phone2 TEXT, comments TEXT);
.mode tabs
.import $work/entries.tsv entries
SQL
    query="SELECT count(*) FROM entries WHERE surname LIKE 'SM%'"
    measure "sqlite3 DB \"$query\"" sqlite3 "$work/entries.db" "$query"
fi

# The same number of entries as records, none nameless, as CSV and vCard, and
# two hostile shapes of 22 MB: rows of six bytes (a record of 135 bytes for
# each) and one row of 22 million separators under a header of three columns.
# An import appends, so each run starts from no file and only the import is
# timed (its report on stderr goes to /dev/null too); its peak memory is also
# given as a multiple of the input's size.
"$generate" "$records" "$work/named.tkr" 0
"$tool" export "$work/named.tkr" --format csv -o "$work/in.csv"
"$tool" export "$work/named.tkr" --format vcard -o "$work/in.vcf"
awk 'BEGIN { print "name,surname,phone1"; for (i = 0; i < 3666666; ++i) print "a,b,1" }' >"$work/rows.csv"
{ echo name,surname,phone1; head -c 22000000 /dev/zero | tr '\0' ,; echo; } >"$work/commas.csv"
imports=("csv in.csv $records entries" "vcard in.vcf $records entries" "csv rows.csv 3666666 rows a,b,1"
    "csv commas.csv one row of 22000000 commas")
for import in "${imports[@]}"; do
    read -r format name what <<<"$import"
    input="$work/$name"
    best=""
    for _ in $(seq 3); do
        rm -f "$work/imported.tkr"
        us=$(time_us "$tool" import "$work/imported.tkr" --format "$format" "$input" 2>/dev/null)
        if [[ -z "$best" || $us -lt $best ]]; then best=$us; fi
    done
    rm -f "$work/imported.tkr"
    kib=$(peak_kib "$tool" import "$work/imported.tkr" --format "$format" "$input")
    printf '  %-50s %8s ms  peak %6d KiB  %5sx IN\n' "import --format $format IN ($what)" "$(ms "$best")" "$kib" \
        "$(ratio $((kib * 1024)) "$(stat -c %s "$input")")"
done
