"""Records the badge: every com.canonical.Unity.LauncherEntry Update signal on the bus.

Owns no name; prints "ready" once subscribed and ends when the bus goes away.
"""
from gi.repository import Gio, GLib

from recording import record

loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def on_update(connection, sender, path, interface, member, parameters):
    app_uri, properties = parameters.unpack()
    record({"interface": interface, "member": member, "path": path, "args": [app_uri, properties]})


bus.signal_subscribe(None, "com.canonical.Unity.LauncherEntry", "Update", None, None,
                     Gio.DBusSignalFlags.NONE, on_update)
bus.connect("closed", lambda *unused: loop.quit())
# A round trip to the bus makes sure the match rule is in place before "ready".
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
              None, None, Gio.DBusCallFlags.NONE, 5000, None)
print("ready", flush=True)
loop.run()
