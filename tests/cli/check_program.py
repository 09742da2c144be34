#!/usr/bin/python3
"""The built runner as other programs use it: its exit statuses, and its JSON and CSV read by
Python's own parsers, for a real trace (an excerpt of valgrind's lackey tool tracing /bin/true).

    check_program.py PROGRAM DATA_DIR
"""
import csv
import io
import json
import os
import subprocess
import sys

program, data = sys.argv[1], sys.argv[2]
trace = os.path.join(data, "lackey-true.trace")
failures = []

KEYS = ["addresses", "writes", "hits", "memory_accesses", "hit_ratio", "average_access_time_ns",
        "traffic_bytes", "misses", "evictions", "write_backs", "seed", "trace", "refused", "settings"]


def run(*args):
    done = subprocess.run([program, *args], capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def check(condition, what):
    if not condition:
        failures.append(what)


status, out, err = run("--help")
check(status == 0 and "--sweep" in out, "--help exits 0 and tells the options")
# A full device: every output that cannot be written exits 1 and says why.
if os.path.exists("/dev/full"):
    for args, what in ((["--help"], "pomoči"), (["--version"], "različice"),
                       (["--addresses", "1"], "rezultatov")):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([program, *args], stdout=full, stderr=subprocess.PIPE,
                                  timeout=60)
        told = done.stderr.decode("utf-8")
        check(done.returncode == 1 and
              f"{what} ni mogoče izpisati (na napravi ni več prostora)." in told,
              f"{args[0]} to a full device exits 1 and says why: {done.returncode} {told!r}")
status, out, err = run("--addresses", "0")
check(status == 2 and "--addresses" in err and out == "", f"a bad count exits 2: {status} {err!r}")
status, out, err = run("--trace", os.path.join(data, "missing.trace"))
check(status == 3 and "missing.trace" in err, f"a missing trace exits 3: {status} {err!r}")

# The real trace: its stack addresses (1fff0005f8, ...) lie far beyond the default 16M memory.
status, out, err = run("--trace", trace, "--with-instructions", "--output", "json", "--seed", "9")
check(status == 0, f"the lackey trace runs: {err!r}")
records = [json.loads(line) for line in out.splitlines()]
check(len(records) == 1, "one configuration, one JSON line")
record = records[0]
check(list(record) == KEYS, f"the JSON keys in their order: {list(record)}")
check(record["addresses"] == record["trace"]["accesses"] > 250, "every access of the trace ran")
check(record["trace"]["addresses_reduced"] > 0, "the stack addresses were reduced, and told")
check(record["hits"] + sum(record["misses"].values()) == record["addresses"],
      "hits and misses add up to the accesses")
check(record["seed"] == 9 and record["settings"]["CacheSize"] == 2048, "seed and settings")
check(abs(record["hits"] / record["addresses"] - record["hit_ratio"]) <= 0.0005 + 1e-12,
      "the hit ratio to three decimals")

# A sweep with a combination the settings refuse: in JSON and in CSV alike.
sweep = ("--trace", trace, "--set", "Organization=orSetAssociative", "--set", "BlockSize=256",
         "--sweep", "CacheSize=1k,4k", "--sweep", "Sets=2,16", "--seed", "9")
status, out, err = run(*sweep, "--output", "json")
records = [json.loads(line) for line in out.splitlines()]
check(status == 0 and len(records) == 4, f"four combinations: {status} {err!r}")
refused = [r for r in records if r["refused"]]
check(len(refused) == 1 and refused[0]["refused"]["setting"] == "Sets"
      and refused[0]["settings"]["CacheSize"] == 1024 and refused[0]["hits"] is None,
      "1k of 256-byte blocks refuses 16 sets, and only that")
status, out, err = run(*sweep, "--output", "csv")
check(out.endswith("\r\n"), "CSV lines end with CR LF")
rows = list(csv.reader(io.StringIO(out, newline="")))
check(len(rows) == 5 and all(len(row) == len(rows[0]) for row in rows), "a header and 4 rows")
table = [dict(zip(rows[0], row)) for row in rows[1:]]
check([row["refused"] for row in table] == [r["refused"]["reason"] if r["refused"] else ""
                                            for r in records],
      "the CSV reason reads back as the JSON one, commas and all")
check([row["hits"] for row in table] == [str(r["hits"]) if r["hits"] is not None else ""
                                         for r in records], "the same figures in both")

status, out, err = run(*sweep)
check(status == 0 and "Konfiguracija 4 od 4: CacheSize=4096, Sets=16" in out, "the text output")

# The locality of the same sweep: the JSON lists and the CSV file of their own read back alike.
status, out, err = run(*sweep, "--output", "json", "--reuse")
records = [json.loads(line) for line in out.splitlines()]
check(status == 0 and len(records) == 4, f"--reuse keeps the four records: {status} {err!r}")
ran = [r for r in records if not r["refused"]]
check(all(r["reuse_histogram"] is None and r["miss_ratio_curve"] is None
          and r["working_set"] is None for r in records if r["refused"]),
      "a refused combination has no locality")
check(all(sum(b["count"] for b in r["reuse_histogram"]) == r["addresses"] for r in ran),
      "every access has its bucket")
check(all(r["miss_ratio_curve"][-1]["misses"] == r["misses"]["compulsory"] for r in ran),
      "from the distinct blocks on, only the first references miss")
check(all([w["tau"] for w in r["working_set"]] == [1000, 10000, 100000] for r in ran),
      "the working set's three windows")
reuse_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"check-program-{os.getpid()}.csv")
try:
    status, out, err = run(*sweep, "--output", "csv", "--reuse", "--reuse-output", reuse_file)
    with open(reuse_file, newline="") as f:
        rows = list(csv.DictReader(f))
finally:
    if os.path.exists(reuse_file):
        os.remove(reuse_file)
check(status == 0, f"--reuse-output: {err!r}")
for number, record in enumerate(records, 1):
    mine = [row for row in rows if row["configuration"] == str(number)]
    curve = [{"blocks": int(row["blocks"]), "misses": int(row["misses"])}
             for row in mine if row["table"] == "miss_ratio_curve"]
    check(curve == (record["miss_ratio_curve"] or []), f"the CSV curve of {number} is the JSON one")

if failures:
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    sys.exit(1)
