"""What a screen reader sees of an application on the accessibility bus.

Run as `atspi_probe.py COMMAND APP [ARGS]`, with the desktop's environment.
Each command waits (boundedly) for an application named APP on the desktop
and prints what it found, one fact a line, for the end-to-end tests to read:

  tree APP                  every object under the application: role, name,
                            description, states, extents in screen and
                            window coordinates, actions; then each object's
                            chain of parents up to the desktop
  count APP                 how many applications of that name there are
  find APP NAME             the object of that name, once there is one
  at APP X Y                the object under that screen point, as the
                            application's first window finds it
  action APP NAME INDEX     runs that action of the object of that name and
                            prints the answer
  grab APP NAME             asks for the focus on the object of that name
                            and prints the answer
  events APP COUNT [KIND..] reads the tree once, as a screen reader does
                            when it starts, and prints "listening"; then
                            each window and focus event (or each of those
                            KINDs) as it comes, with what the cache then
                            holds of the states of a state change's source;
                            after COUNT events, "cache:" and the states the
                            cache holds of each object it read at the start
  text APP NAME QUERY..     what the Text interface of the object of that
                            name answers, a line each: QUERY is count,
                            text:START:END, char:OFFSET, at:OFFSET:BOUNDARY,
                            before:OFFSET:BOUNDARY, after:OFFSET:BOUNDARY
                            (BOUNDARY as AT-SPI names it: word-start, ...)
                            or string:OFFSET:GRANULARITY (word, line, ...)
  locale APP                the application's locale, then what its
                            GetLocale answers for each locale type, 0 to 5
  ask APP KIND SIZE         one call of a kind a client can send wrong,
                            SIZE characters long: "path" (GetRole on an
                            object path that long), "get", "getall" or
                            "set" (Properties on an interface of that name);
                            prints "answer", or "error NAME LENGTH" with the
                            error's name and its message's length
  keys APP [TAKE..]         listens to the keys on the desktop as a screen
                            reader does, once APP is there, and prints
                            "listening"; then each key event as it comes,
                            taking (consuming) those whose text is a TAKE

Exit code 0 when it could answer; 2 with a line on stderr when not.
"""

import sys
import time
import warnings

import os

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Atspi.Action.get_name is hidden behind Accessible's: its deprecated
# twin it is.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# Against hangs; generous for a loaded machine.
WAIT_SECONDS = 60


def fail(message):
    print(message, file=sys.stderr, flush=True)
    sys.exit(2)


def applications(name):
    desktop = Atspi.get_desktop(0)
    found = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            found.append(app)
    return found


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail(f"{what} within {WAIT_SECONDS} s")


def application(name):
    return wait_for(lambda: applications(name), f"no application {name}")[0]


def states(obj):
    return ",".join(sorted(s.value_nick for s in obj.get_state_set().get_states()))


def extents(obj, kind):
    e = obj.get_extents(kind)
    return f"{e.x},{e.y},{e.width},{e.height}"


def describe(obj):
    return f"{obj.get_role_name()} '{obj.get_name()}'"


def print_tree(obj, depth, walked=None):
    if walked is not None:
        walked.append(obj)
    line = "  " * depth + describe(obj)
    if obj.get_description():
        line += f" description='{obj.get_description()}'"
    line += f" [{states(obj)}]"
    if "Component" in obj.get_interfaces():
        line += f" screen={extents(obj, Atspi.CoordType.SCREEN)}"
        line += f" window={extents(obj, Atspi.CoordType.WINDOW)}"
    if "Action" in obj.get_interfaces():
        actions = [f"{obj.get_action_name(i)}:'{obj.get_action_description(i)}'"
                   for i in range(obj.get_n_actions())]
        line += " actions=" + ",".join(actions)
    print(line)
    for i in range(obj.get_child_count()):
        print_tree(obj.get_child_at_index(i), depth + 1, walked)


def print_parents(obj):
    chain = [describe(obj)]
    parent = obj.get_parent()
    while parent is not None:
        chain.append(describe(parent))
        parent = parent.get_parent()
    print(" < ".join(chain))
    for i in range(obj.get_child_count()):
        print_parents(obj.get_child_at_index(i))


def find(obj, name):
    if obj.get_name() == name and obj.get_role() != Atspi.Role.APPLICATION:
        return obj
    for i in range(obj.get_child_count()):
        found = find(obj.get_child_at_index(i), name)
        if found is not None:
            return found
    return None


def tree(app_name):
    app = application(app_name)
    print(f"toolkit {app.get_toolkit_name()} {app.get_toolkit_version()}")
    print_tree(app, 0)
    print_parents(app)


def at(app_name, x, y):
    app = application(app_name)
    window = wait_for(lambda: app.get_child_at_index(0), "no window")
    hit = window.get_accessible_at_point(int(x), int(y), Atspi.CoordType.SCREEN)
    print(describe(hit) if hit is not None else "nothing")


def find_object(app_name, name):
    app = application(app_name)
    found = wait_for(lambda: find(app, name), f"no object {name}")
    print_tree(found, 0)


def action(app_name, name, index):
    app = application(app_name)
    target = wait_for(lambda: find(app, name), f"no object {name}")
    answer = target.do_action(int(index))
    print(f"answer {str(answer).lower()}", flush=True)


def grab(app_name, name):
    app = application(app_name)
    target = wait_for(lambda: find(app, name), f"no object {name}")
    print(f"answer {str(target.grab_focus()).lower()}", flush=True)


def text(app_name, name, *queries):
    app = application(app_name)
    target = wait_for(lambda: find(app, name), f"no object {name}")
    boundaries = Atspi.TextBoundaryType
    granularities = Atspi.TextGranularity

    def kind(enum, nick):
        return getattr(enum, nick.upper().replace("-", "_"))

    def piece(found):
        return f"'{found.content}' {found.start_offset}-{found.end_offset}"

    for query in queries:
        what, *args = query.split(":")
        if what == "count":
            print(target.get_character_count())
        elif what == "text":
            print(f"'{target.get_text(int(args[0]), int(args[1]))}'")
        elif what == "char":
            print(target.get_character_at_offset(int(args[0])))
        elif what == "string":
            print(piece(target.get_string_at_offset(
                int(args[0]), kind(granularities, args[1]))))
        else:
            get = {"at": target.get_text_at_offset,
                   "before": target.get_text_before_offset,
                   "after": target.get_text_after_offset}[what]
            print(piece(get(int(args[0]), kind(boundaries, args[1]))))


def call(app, path, interface, member, arguments):
    """A call of our own on the accessibility bus, for what Atspi does not
    ask, or does not ask wrong."""
    bus = Gio.DBusConnection.new_for_address_sync(
        os.environ["AT_SPI_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    return bus.call_sync(app.app.bus_name, path, interface, member,
                         arguments, None, Gio.DBusCallFlags.NONE,
                         WAIT_SECONDS * 1000, None)


def locale(app_name):
    app = application(app_name)
    print(app.get_object_locale())
    # Atspi has no call for the application's own.
    for kind in range(6):
        answer = call(app, app.path, "org.a11y.atspi.Application",
                      "GetLocale", GLib.Variant("(u)", (kind,)))
        print(answer.unpack()[0])


def ask(app_name, kind, size):
    app = application(app_name)
    name = "x" * int(size)
    properties = "org.freedesktop.DBus.Properties"
    prefix = "/org/a11y/atspi/accessible/"
    asked = {
        "path": (prefix + "a" * (int(size) - len(prefix)),
                 "org.a11y.atspi.Accessible", "GetRole", None),
        "get": (app.path, properties, "Get",
                GLib.Variant("(ss)", (name, "Name"))),
        "getall": (app.path, properties, "GetAll",
                   GLib.Variant("(s)", (name,))),
        "set": (app.path, properties, "Set",
                GLib.Variant("(ssv)", (name, "Id", GLib.Variant("i", 1)))),
    }[kind]
    try:
        call(app, *asked)
        print("answer")
    except GLib.Error as error:
        if not Gio.DBusError.is_remote_error(error):
            fail(f"no answer: {error.message}")
        name = Gio.DBusError.get_remote_error(error)
        Gio.DBusError.strip_remote_error(error)
        print(f"error {name} {len(error.message)}")


def keys(app_name, *take):
    application(app_name)

    def on_key(event, data=None):
        kind = ("press" if event.type == Atspi.EventType.KEY_PRESSED_EVENT
                else "release")
        print(f"{kind} {event.id} {event.hw_code} {event.modifiers} "
              f"'{event.event_string}' {'text' if event.is_text else 'other'}",
              flush=True)
        return event.event_string in take

    listener = Atspi.DeviceListener.new(on_key, None)
    types = ((1 << Atspi.EventType.KEY_PRESSED_EVENT) |
             (1 << Atspi.EventType.KEY_RELEASED_EVENT))
    # As Orca does: a listener for each set of modifiers held.
    for modifiers in range(256):
        Atspi.register_keystroke_listener(
            listener, None, modifiers, types,
            Atspi.KeyListenerSyncType.SYNCHRONOUS |
            Atspi.KeyListenerSyncType.CANCONSUME)
    print("listening", flush=True)
    Atspi.event_main()


def events(app_name, count, *kinds):
    app = application(app_name)
    seen = []

    def on_event(event):
        source = event.source
        if source.get_application() != app:
            return
        line = f"{event.type} {event.detail1} {describe(source)}"
        if event.type.startswith("object:state-changed"):
            line += f" [{states(source)}]"
        print(line, flush=True)
        seen.append(line)
        if len(seen) == int(count):
            print("cache:")
            for obj in walked:
                print(f"{describe(obj)} [{states(obj)}]")
            sys.stdout.flush()

    listener = Atspi.EventListener.new(on_event)
    for kind in kinds or ("window:activate", "window:deactivate",
                          "object:state-changed:focused",
                          "object:state-changed:active",
                          "object:children-changed"):
        listener.register(kind)
    # What is there now, read once: from now on the cache has it, and
    # events keep it up to date.
    walked = []
    print_tree(app, 0, walked)
    print("listening", flush=True)
    Atspi.event_main()


def count(app_name):
    print(len(applications(app_name)))


def main():
    Atspi.set_timeout(WAIT_SECONDS * 1000, -1)
    commands = {"tree": tree, "find": find_object, "at": at,
                "action": action, "grab": grab, "events": events,
                "text": text, "locale": locale, "ask": ask, "keys": keys,
                "count": count}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        fail(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
