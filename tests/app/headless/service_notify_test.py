#!/usr/bin/env python3
"""olvenar-headless under a service manager: READY=1 once the senders run, WATCHDOG=1 at half the
watchdog time-out while they cycle, STOPPING=1 at the end.

The service manager is a datagram socket named in NOTIFY_SOCKET, as systemd hands it to a unit of
Type=notify.

Usage: service_notify_test.py OLVENAR_HEADLESS
"""
import json
import os
import socket
import subprocess
import sys
import tempfile

WATCHDOG_USEC = 400_000
DURATION_SECONDS = 3


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        scenario = os.path.join(folder, "air.json")
        with open(scenario, "w", encoding="utf-8") as file:
            json.dump({"radios": [{"stack": "Microsoft", "address": "(AA:00:00:00:00:01)"}],
                       "phones": []}, file)
        manager = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        manager.bind(os.path.join(folder, "notify"))
        manager.settimeout(0.2)
        environment = dict(os.environ, NOTIFY_SOCKET=os.path.join(folder, "notify"),
                           WATCHDOG_USEC=str(WATCHDOG_USEC), XDG_DATA_HOME=folder,
                           QT_QPA_PLATFORM="offscreen")
        environment.pop("WATCHDOG_PID", None)
        run = subprocess.Popen([program, "--database", os.path.join(folder, "air.fdb"),
                                "--scenario", scenario, "--duration", str(DURATION_SECONDS)],
                               env=environment, stdout=subprocess.DEVNULL)
        messages = []
        while True:
            try:
                messages.append(manager.recv(4096).decode())
            except socket.timeout:
                if run.poll() is not None:
                    break
        status = run.wait()

    faults = []
    if status != 0:
        faults.append(f"the run ended with status {status}")
    if "READY=1" not in messages:
        faults.append("no READY=1")
    else:
        after_ready = messages[messages.index("READY=1") + 1:]
        pets = after_ready.count("WATCHDOG=1")
        # About 15 in the run's 3 s at one per 0.2 s; a busy machine may delay a few.
        if pets < 5:
            faults.append(f"only {pets} WATCHDOG=1 after READY=1")
    if not messages or messages[-1] != "STOPPING=1":
        faults.append("STOPPING=1 is not the last message")
    for fault in faults:
        print(f"FAIL: {fault}; messages: {messages}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
