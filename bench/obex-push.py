#!/usr/bin/env python3
"""The push path against openobex's obex_test server (TCP port 650).

Pushes 1 MB and 10 MB with olvenar-send through a simulated phone that forwards its link to
obex_test, and with obexftp straight to the same server, and prints the wall time and the CPU time
of each and their ratios. olvenar-send hosts the simulated phone in its own process: the "client
CPU" column leaves the phone's threads out (every thread but the main one and the "qmb-link"
worker that opens the link), measured from the threads' scheduler statistics while the push runs.
Starting a program costs each client a fixed amount of CPU, which weighs heavily on 1 MB; the
last lines give the CPU each client spends on every further megabyte (10 MB less 1 MB, per MB).

Each run gets its own obex_test in a private network namespace when it can (root and unshare), so
port 650 is neither shared with other programs nor held by a closed connection of the run before.

    make build && bench/obex-push.py [--runs 5] [--strace]

--strace also counts the system calls of the client's threads per OBEX packet it sends.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

OBEX_PORT = 650
PHONE = "(00:1A:2B:3C:4D:5E)"
SCENARIO = {
    "radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"}],
    "phones": [{"address": PHONE,
                "services": [{"uuid": "0x1105", "channel": 9}],
                "push": {"mode": "forward", "forward": f"127.0.0.1:{OBEX_PORT}"}}],
}
SIZES = {"1 MB": 1 << 20, "10 MB": 10 << 20}
# The client's own threads: the main thread is the process itself.
CLIENT_THREADS = {"qmb-link"}
SAMPLE_SECONDS = 0.002


def port_in_state(states):
    wanted = f":{OBEX_PORT:04X}"
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as lines:
            next(lines)
            for line in lines:
                fields = line.split()
                if fields[1].endswith(wanted) and fields[3] in states:
                    return True
    return False


def thread_cpu(pid):
    """Nanoseconds on a CPU of each thread of a process but the main one, with its name."""
    threads = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return threads
    for tid in tids:
        if int(tid) == pid:
            continue
        try:
            name = Path(f"/proc/{pid}/task/{tid}/comm").read_text().strip()
            nanoseconds = int(Path(f"/proc/{pid}/task/{tid}/schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue
        threads[tid] = (name, nanoseconds)
    return threads


def measure(argv, cwd, output):
    """Runs a program to its end: wall seconds, CPU seconds, CPU seconds of its helper threads."""
    seen = {}
    start = time.monotonic()
    with open(output, "wb") as out:
        process = subprocess.Popen(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid != 0:
            break
        seen.update(thread_cpu(process.pid))
        time.sleep(SAMPLE_SECONDS)
    wall = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    helpers = sum(ns for name, ns in seen.values() if name not in CLIENT_THREADS) / 1e9
    return process.returncode, wall, usage.ru_utime + usage.ru_stime, helpers


def count_syscalls(trace):
    """System calls of the main thread, the links' workers and the other threads (the simulated
    phone), and the packets: the main thread's sendto calls."""
    calls, packets, main = {}, 0, None
    for line in Path(trace).read_text(errors="replace").splitlines():
        head, _, call = line.partition(" ")
        call = call.lstrip()
        if not call or call.startswith(("<...", "+++", "---")):
            continue
        tid, _, name = head.partition("<")
        main = main or tid
        thread = "main" if tid == main else name.rstrip(">")
        if thread not in ("main", *CLIENT_THREADS):
            thread = "other"
        calls[thread] = calls.get(thread, 0) + 1
        if thread == "main" and call.startswith("sendto("):
            packets += 1
    return calls, packets


class ObexTest:
    """obex_test -i serving one connection into a folder."""

    def __init__(self, folder):
        self.log = open(folder.parent / "obex_test.log", "ab")
        self.process = subprocess.Popen(["obex_test", "-i"], cwd=folder, stdin=subprocess.PIPE,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        # "s" switches the interactive program to serving.
        self.process.stdin.write(b"s\n")
        self.process.stdin.flush()
        deadline = time.monotonic() + 10
        while not port_in_state({"0A"}):
            if time.monotonic() > deadline:
                raise SystemExit("obex_test did not start serving on port 650; see obex_test.log")
            time.sleep(0.01)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.log.close()


def one_run(run_plan):
    """One push in the current network namespace; prints its figures as JSON."""
    work = Path(run_plan["work"])
    if run_plan["namespace"]:
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    else:
        deadline = time.monotonic() + 90
        while port_in_state({"0A", "06"}):
            if time.monotonic() > deadline:
                raise SystemExit("TCP port 650 stays taken; stop what holds it and run again")
            time.sleep(0.5)
    received = work / "received"
    shutil.rmtree(received, ignore_errors=True)
    received.mkdir()
    server = ObexTest(received)
    source = work / run_plan["file"]
    if run_plan["client"] == "olvenar-send":
        argv = [run_plan["send"], "--scenario", str(work / "scenario.json"), "--to", PHONE, str(source)]
    else:
        argv = ["obexftp", "--network", "127.0.0.1", "--uuid", "none", "--noconn", "--nopath",
                "--put", str(source)]
    if run_plan["strace"]:
        argv = ["strace", "-f", "-qq", "--decode-pids=comm", "-o", str(work / "trace.txt")] + argv
    try:
        code, wall, cpu, helpers = measure(argv, work, work / "client.log")
    finally:
        server.stop()
    arrived = received / source.name
    if not arrived.exists() or arrived.read_bytes() != source.read_bytes():
        log = (work / "client.log").read_text(errors="replace")[-400:]
        raise SystemExit(f"{run_plan['client']} did not deliver {source.name} whole (exit {code}):\n{log}")
    result = {"wall": wall, "cpu": cpu, "client": cpu - helpers}
    if run_plan["strace"]:
        result["calls"], result["packets"] = count_syscalls(work / "trace.txt")
    print(json.dumps(result))


def run(run_plan, namespace):
    run_plan = dict(run_plan, namespace=namespace)
    argv = [sys.executable, __file__, "--one", json.dumps(run_plan)]
    if namespace:
        argv = ["unshare", "--net", "--"] + argv
    done = subprocess.run(argv, stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(done.returncode)
    return json.loads(done.stdout.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release", help="the release build folder")
    parser.add_argument("--runs", type=int, default=5, help="runs per size and client (median)")
    parser.add_argument("--strace", action="store_true", help="count system calls per packet")
    parser.add_argument("--one", help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.one:
        return one_run(json.loads(options.one))

    send = Path(options.build, "tools", "olvenar-send").resolve()
    if not send.exists():
        raise SystemExit(f"{send} is missing: run make build first")
    if not shutil.which("obex_test"):
        raise SystemExit("obex_test is missing: install openobex-apps")
    clients = ["olvenar-send"]
    if shutil.which("obexftp"):
        clients.append("obexftp")
    else:
        print("obexftp is missing (install obexftp): only olvenar-send is measured")
    if options.strace and not shutil.which("strace"):
        raise SystemExit("strace is missing: install strace, or run without --strace")
    namespace = os.geteuid() == 0 and shutil.which("unshare") and shutil.which("ip")
    if not namespace:
        print("Not root: runs share port 650 and wait for it to be free between them.")

    with tempfile.TemporaryDirectory(prefix="olvenar-obex-push-") as folder:
        work = Path(folder)
        (work / "scenario.json").write_text(json.dumps(SCENARIO))
        for label, size in SIZES.items():
            (work / f"{size}.bin").write_bytes(os.urandom(size))

        print(f"{'object':>7} {'client':>13} {'wall s':>8} {'CPU s':>8} {'client CPU s':>13}"
              f" {'client CPU s/MB':>16}")
        medians = {}
        for label, size in SIZES.items():
            # The clients take turns, so that a change in the machine's load falls on both.
            runs = {client: [] for client in clients}
            for _ in range(options.runs):
                for client in clients:
                    run_plan = {"work": folder, "file": f"{size}.bin", "client": client,
                                "send": str(send), "strace": False}
                    runs[client].append(run(run_plan, namespace))
            for client in clients:
                figures = {key: statistics.median(r[key] for r in runs[client])
                           for key in ("wall", "cpu", "client")}
                medians[label, client] = figures
                print(f"{label:>7} {client:>13} {figures['wall']:8.3f} {figures['cpu']:8.3f}"
                      f" {figures['client']:13.3f} {figures['client'] / (size >> 20):16.4f}")
            if "obexftp" in clients:
                ours, theirs = medians[label, "olvenar-send"], medians[label, "obexftp"]
                print(f"{label:>7} {'ratio':>13} {ours['wall'] / theirs['wall']:8.2f}"
                      f" {ours['cpu'] / theirs['cpu']:8.2f}"
                      f" {ours['client'] / theirs['client']:13.2f}")

        first, last = SIZES
        span = (SIZES[last] - SIZES[first]) >> 20
        print(f"\nClient CPU s per further MB ({last} less {first}, per MB):")
        further = {client: (medians[last, client]["client"] - medians[first, client]["client"])
                   / span for client in clients}
        for client in clients:
            print(f"{client:>13} {further[client]:8.4f}")
        if "obexftp" in clients:
            print(f"{'ratio':>13} {further['olvenar-send'] / further['obexftp']:8.2f}")

        if options.strace:
            print("\nSystem calls per packet sent, by thread (10 MB, one run under strace):")
            for client in clients:
                run_plan = {"work": folder, "file": f"{SIZES['10 MB']}.bin", "client": client,
                        "send": str(send), "strace": True}
                traced = run(run_plan, namespace)
                packets = max(traced["packets"], 1)
                by_thread = ", ".join(f"{name} {count / packets:.2f}"
                                      for name, count in sorted(traced["calls"].items()))
                print(f"{client:>13}: {packets} packets; {by_thread}")


if __name__ == "__main__":
    main()
