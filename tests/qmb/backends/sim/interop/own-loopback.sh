#!/bin/sh
# Runs a test program in a network namespace of its own with just the loopback interface up, so
# the fixed TCP port 650 that obex_test serves on is free and unlingering whatever else runs on
# the machine, other test runs included.
exec unshare --net --map-root-user sh -c 'ip link set lo up && exec "$@"' own-loopback "$@"
