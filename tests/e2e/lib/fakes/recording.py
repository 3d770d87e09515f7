"""A session-bus service that records each method call as one JSON line.

Prints "ready" on standard output once it owns its name, and ends when the name is
lost or the bus goes away, so it never outlives the test's private bus.
"""
import json
import sys

from gi.repository import Gio, GLib


def _plain(value):
    if isinstance(value, (bytes, bytearray)):
        return list(value)
    if isinstance(value, dict):
        return {str(k): _plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_plain(v) for v in value]
    return value


def record(entry):
    """Appends one entry to the log file named on the command line."""
    with open(sys.argv[1], "a", encoding="utf-8") as log:
        log.write(json.dumps(_plain(entry)) + "\n")


def run(bus_name, object_path, introspection_xml, answers):
    """Serves `bus_name`; `answers` maps a method name to a function of the call's
    arguments that returns the reply as a GLib.Variant (or None for no values)."""
    node = Gio.DBusNodeInfo.new_for_xml(introspection_xml)
    loop = GLib.MainLoop()

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        args = parameters.unpack()
        record({"interface": interface, "member": method, "args": args})
        answer = answers.get(method)
        invocation.return_value(answer(*args) if answer else None)

    def on_bus(connection, name):
        for interface in node.interfaces:
            connection.register_object(object_path, interface, on_call, None, None)
        connection.connect("closed", lambda *unused: loop.quit())

    def on_name(connection, name):
        print("ready", flush=True)

    def on_lost(connection, name):
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, bus_name, Gio.BusNameOwnerFlags.NONE,
                     on_bus, on_name, on_lost)
    loop.run()
