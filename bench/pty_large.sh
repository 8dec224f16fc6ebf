#!/bin/bash
# Quill in a real pseudo-terminal (80x25) on a 100 MB file, beside vim on the same file
# and beside Quill on a 60 KB one, all in one run: first screen, bytes, latency and CPU
# per key for typing, Down and PgDn, peak memory. The measuring tools (ptybench.py and
# mktestfile.py) come from the directory TOOLS.
#   usage: bench/pty_large.sh TOOLS OUTDIR QUILL
# REPEAT=n runs each program n times (3 by default); PIN=core runs them on that core.
# Writes OUTDIR/quill-large.json, vim-large.json and quill-small.json and prints a table.
set -u
tools=${1:?usage: pty_large.sh TOOLS OUTDIR QUILL}
out=${2:?usage: pty_large.sh TOOLS OUTDIR QUILL}
quill=$(realpath "${3:?usage: pty_large.sh TOOLS OUTDIR QUILL}")  # each run starts in a directory of its own
mkdir -p "$out"
# 2,500,000 lines of 39 characters and LF: 100,000,000 bytes; the first 1,560 of them
# make the 62,400-byte file that Quill's old largest text held.
python3 "$tools/mktestfile.py" --outdir "$out" --lines 2500000 >/dev/null
large="$out/bench-lf.txt"
small="$out/bench-lf-1560.txt"
head -n 1560 "$large" >"$small"
rm -f "$out/bench-crlf.txt"
pin=${PIN:+taskset -c $PIN }
bench() { python3 "$tools/ptybench.py" --repeat "${REPEAT:-3}" "$@"; }
quill_keys=(--top-keys '\x1b' --open-line-keys '\x11f' --open-line-keys 'L0800\r'
  --open-line-keys '\x1b[F' --open-line-keys '\r' --save-keys '\x1b[12~'
  --quit-keys '\x1bx' --quit-keys 'n')
echo "== quill, 100 MB $(date +%T)" >&2
bench --label quill-large --file "$large" --cmd "$pin$quill {file}" --marker 'bench-lf.txt' \
  --startup-timeout 20 "${quill_keys[@]}" >"$out/quill-large.json"
echo "== vim, 100 MB $(date +%T)" >&2
bench --label vim-large --file "$large" --cmd "${pin}vim -u NONE -N -i NONE {file}" \
  --marker '2500000L, 100000000B' --startup-timeout 20 --open-line-keys '800GO' \
  --save-keys '\x1b:w\r' --quit-keys '\x1b:q!\r' >"$out/vim-large.json"
echo "== quill, 60 KB $(date +%T)" >&2
bench --label quill-small --file "$small" --cmd "$pin$quill {file}" --marker 'bench-lf-1560.txt' \
  "${quill_keys[@]}" >"$out/quill-small.json"

python3 - "$out" <<'EOF'
import json, sys
out = sys.argv[1]
runs = {name: json.load(open(f"{out}/{name}.json")) for name in ("quill-large", "vim-large", "quill-small")}
rows = [
    ("first screen, ms", "startup_ms"),
    ("start-up CPU, ms", "startup_cpu_ms"),
    ("peak memory, MiB", "peak_rss_mib"),
    ("typing, bytes per key", "typing_bytes_per_key_median"),
    ("typing, ms per key", "typing_ms_median"),
    ("typing, CPU us per key", "cpu_us_per_key_schedstat"),
    ("Down, bytes per key", "down_bytes_per_key_median"),
    ("Down, CPU us per key", "down_cpu_us_per_key_schedstat"),
    ("PgDn, bytes per key", "pgdn_bytes_per_key_median"),
    ("PgDn, CPU us per key", "pgdn_cpu_us_per_key_schedstat"),
]
def median(run, key):
    v = run["summary"].get(key)
    return v["median"] if isinstance(v, dict) else v
print("%-30s %14s %14s %14s" % ("", "quill 100 MB", "vim 100 MB", "quill 60 KB"))
for label, key in rows:
    cells = []
    for name in ("quill-large", "vim-large", "quill-small"):
        v = median(runs[name], key)
        cells.append("-" if v is None else "%.2f" % v)
    print("%-30s %14s %14s %14s" % (label, *cells))
for name, run in runs.items():
    check = run.get("verify", {}).get("file_check")
    if check is not None:
        print(f"{name}: saved file check: {check}")
EOF
