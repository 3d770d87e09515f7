# A small window whose one widget can be dragged, as a user drags a link from a
# browser or text from an editor: "link URL" offers text/uri-list, _NETSCAPE_URL and
# text/plain; "text TEXT" offers text/plain only. Prints "ready X Y" (the widget's
# centre on the screen) once it is on screen, and "dropped" when the drag has ended.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

kind, value = sys.argv[1], sys.argv[2]
targets = ["text/uri-list", "_NETSCAPE_URL", "text/plain"] if kind == "link" else ["text/plain"]

window = Gtk.Window(title="drag source")
window.set_default_size(160, 80)
window.move(0, 0)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                    [Gtk.TargetEntry.new(name, 0, i) for i, name in enumerate(targets)], Gdk.DragAction.COPY)


def on_get(widget, context, selection, info, time):
    name = targets[info]
    if name == "text/uri-list":
        selection.set_uris([value])
    elif name == "_NETSCAPE_URL":
        selection.set(selection.get_target(), 8, f"{value}\n{value}".encode())
    else:
        selection.set_text(value, -1)


def on_end(widget, context):
    print("dropped", flush=True)


def on_mapped(widget, event):
    def report():
        _, x, y = box.get_window().get_origin()
        allocation = box.get_allocation()
        print(f"ready {x + allocation.width // 2} {y + allocation.height // 2}", flush=True)
        return False
    GLib.timeout_add(50, report)
    return False


box.connect("drag-data-get", on_get)
box.connect("drag-end", on_end)
window.connect("map-event", on_mapped)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
