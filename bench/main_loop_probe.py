#!/usr/bin/python3
# Measures how long the application's main loop leaves a D-Bus call waiting: the
# GtkApplication answers org.gtk.Actions.List from its main loop, so the longest
# answer time while something runs is that loop's longest stall (give or take the
# bus's own round trip, shown by an idle phase). Reads commands on standard input:
# "start" begins a phase, "stop" ends it and prints "<longest ms> <calls>".
import sys
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

name, path = sys.argv[1], sys.argv[2]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
lock = threading.Lock()
longest = 0.0
calls = 0
measuring = False
done = False


def probe():
    global longest, calls
    while not done:
        started = time.monotonic()
        try:
            bus.call_sync(name, path, "org.gtk.Actions", "List", None, None,
                          Gio.DBusCallFlags.NONE, 60_000, None)
        except GLib.Error as error:
            print("probe: " + error.message, file=sys.stderr, flush=True)
        took = (time.monotonic() - started) * 1000
        with lock:
            if measuring:
                longest = max(longest, took)
                calls += 1
        time.sleep(0.002)


threading.Thread(target=probe, daemon=True).start()
for line in sys.stdin:
    command = line.strip()
    with lock:
        if command == "start":
            longest, calls, measuring = 0.0, 0, True
        elif command == "stop":
            measuring = False
            print(f"{longest:.1f} {calls}", flush=True)
done = True
