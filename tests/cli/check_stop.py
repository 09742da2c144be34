#!/usr/bin/python3
"""The built runner stopped by SIGINT (Ctrl+C) or SIGTERM in the middle of runs that cannot finish
before it: its exit status, the note on standard error naming the configurations that did not
finish, and JSON with the records of those that did, for the generator and for a trace that a
pipe feeds and that never ends.

    check_stop.py PROGRAM
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

program = sys.argv[1]
failures = []
# Far more accesses than any machine runs in the time the test waits.
ENDLESS = str(2 ** 62)


def check(condition, what):
    if not condition:
        failures.append(what)


def wait_for(condition, what):
    """Polls until condition() holds: generous, as a loaded machine may be slow to start."""
    until = time.monotonic() + 60
    while not condition():
        if time.monotonic() > until:
            failures.append("timed out waiting for " + what)
            return False
        time.sleep(0.02)
    return True


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(name + ":"):
                return line.split()[1]
    return ""


def ready(process, threads):
    """The stop signals are caught and at least that many threads run."""
    caught = int(status_field(process.pid, "SigCgt") or "0", 16)
    wanted = (1 << (signal.SIGINT - 1)) | (1 << (signal.SIGTERM - 1))
    return caught & wanted == wanted and int(status_field(process.pid, "Threads") or "0") >= threads


def stop(process, sig):
    process.send_signal(sig)
    try:
        out, err = process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        failures.append(f"{sig.name} did not stop the runner")
    return process.returncode, out.decode("utf-8"), err.decode("utf-8")


# The generator: 1k of 256-byte blocks refuses 16 sets, a record at once; the other three run on.
for sig, expected in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
    process = subprocess.Popen(
        [program, "--set", "Organization=orSetAssociative", "--set", "BlockSize=256",
         "--sweep", "CacheSize=1k,4k", "--sweep", "Sets=2,16", "--addresses", ENDLESS,
         "--seed", "1", "--output", "json"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if wait_for(lambda: ready(process, 4), "the generator's runs"):
        time.sleep(0.3)  # the refused combination's record is in by now
    status, out, err = stop(process, sig)
    check(status == expected, f"{sig.name} exits {expected}: {status} {err!r}")
    try:
        records = [json.loads(line) for line in out.splitlines()]
    except json.JSONDecodeError as error:
        records = []
        failures.append(f"{sig.name}: the output is not JSON Lines ({error}): {out!r}")
    check(len(records) == 1 and records[0]["refused"]
          and records[0]["settings"]["CacheSize"] == 1024 and records[0]["settings"]["Sets"] == 16,
          f"{sig.name}: only the refused combination's record: {out!r}")
    check(err == f"predpomnilnik-cli: tek je prekinjen ({sig.name}); izpisane so le končane "
                 "konfiguracije, 1 od 4. Niso se končale: 1 (CacheSize=1k, Sets=2); "
                 "3 (CacheSize=4k, Sets=2); 4 (CacheSize=4k, Sets=16).\n",
          f"{sig.name}: the note names the unfinished ones: {err!r}")

# A trace from a pipe that the test fills a little and then keeps open: the reader waits on it.
with tempfile.TemporaryDirectory() as folder:
    fifo = os.path.join(folder, "program.trace")
    os.mkfifo(fifo)
    process = subprocess.Popen(
        [program, "--trace", fifo, "--sweep", "CacheSize=1k,4k", "--seed", "1"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        with open(fifo, "w") as writer:
            writer.write("".join(f" L {address:x},4\n" for address in range(0, 400000, 4)))
            writer.flush()
            if wait_for(lambda: ready(process, 2), "the trace's runs"):
                time.sleep(0.3)
            status, out, err = stop(process, signal.SIGINT)
    except BrokenPipeError:  # the runner went before it read the trace
        status, out, err = stop(process, signal.SIGINT)
    check(status == 130, f"a trace run on a pipe stops too: {status} {err!r}")
    check(out == "Seme: 1\n", f"no record of a run on part of the trace: {out!r}")
    check(err == "predpomnilnik-cli: tek je prekinjen (SIGINT); izpisane so le končane "
                 "konfiguracije, 0 od 2. Niso se končale: 1 (CacheSize=1k); 2 (CacheSize=4k).\n",
          f"the trace run's note: {err!r}")

if failures:
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    sys.exit(1)
