#!/usr/bin/env bash
# Glass to glass, our video path against a plain GStreamer RTP pipeline on the same Xvfb counter
# screen, alternating runs (3 each by default), then the median and p95 of each and their ratios.
#   bench/glass_to_glass_compare.sh [runs] [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${2:-build/bench}
ours="$build/bench/video_path_benchmark"
theirs="$build/bench/gst_counter_path"
for tool in "$ours" "$theirs"; do [ -x "$tool" ] || { echo "missing $tool (scripts/build bench)" >&2; exit 1; }; done
command -v gst-launch-1.0 >/dev/null || { echo "gst-launch-1.0 missing (scripts/packages/bench.txt)" >&2; exit 1; }

echo "load before: $(uptime)"
results=$(mktemp)
trap 'rm -f "$results"' EXIT
# Each run's line ends with the 1-minute load average at its start: a loaded machine moves both.
load() { echo "load=$(cut -d' ' -f1 /proc/loadavg)"; }
for run in $(seq 1 "$runs"); do
  before=$(load)
  line=$("$ours" --benchmark_filter='^glassToGlass/' --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys
b=json.load(sys.stdin)["benchmarks"][0]
if b.get("error_occurred"): sys.exit("video path: " + b.get("error_message", "failed"))
print("ours latency_median_ms=%.1f latency_p95_ms=%.1f fps=%.1f psnr_median_db=%.1f interval_median_ms=%.1f interval_p95_ms=%.1f" % tuple(b[k] for k in ("latency_median_ms","latency_p95_ms","fps","psnr_median_db","interval_median_ms","interval_p95_ms")))')
  line="$line $before"
  echo "run $run: $line"; echo "$line" >>"$results"
  # A pipeline that fails (it prints why) is reported and the runs go on.
  before=$(load)
  if line=$("$theirs" 10); then
    line="$line $before"
    echo "run $run: $line"; echo "$line" >>"$results"
  else
    echo "run $run: the GStreamer pipeline failed"
  fi
done
echo "load after: $(uptime)"
/usr/bin/python3 - "$results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    who, *pairs = line.split()
    rows.setdefault(who, []).append({k: float(v) for k, v in (p.split("=") for p in pairs)})
summary = {}
for who, runs in rows.items():
    summary[who] = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
    print("%-9s median of %d runs: " % (who, len(runs)) + " ".join("%s=%.1f" % kv for kv in summary[who].items()))
if "ours" in summary and "gstreamer" in summary:
    o, g = summary["ours"], summary["gstreamer"]
    print("ours/gstreamer: latency median %.2f, latency p95 %.2f, fps %.1f against %.1f, frame interval p95 %.1f against %.1f ms"
          % (o["latency_median_ms"] / g["latency_median_ms"], o["latency_p95_ms"] / g["latency_p95_ms"], o["fps"], g["fps"],
             o["interval_p95_ms"], g["interval_p95_ms"]))
PY
