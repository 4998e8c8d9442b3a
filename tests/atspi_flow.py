#!/usr/bin/env python3
"""Drives the window of test_atspi over the real AT-SPI bus, as a screen
reader user would: only through names, roles, states, texts and actions of
the accessible objects the program exposes.

usage: atspi_flow.py APPLICATION-NAME owner|installer

Prints one line per step; exits 0 when every step did what it should,
1 with the failed step's line otherwise, 2 when the program is not on the bus.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20.0


def fail(message):
    print("atspi: FAILED: " + message, flush=True)
    sys.exit(1)


def step(message):
    print("atspi: " + message, flush=True)


def pump():
    """Delivers the events that came from the bus."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, what, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            found = condition()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def showing(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def find(root, name, roles):
    """The first shown object with this name and one of these roles, in a walk
    that only enters shown objects."""
    stack = [root]
    while stack:
        obj = stack.pop()
        if obj is None:
            continue
        if obj is not root and not showing(obj):
            continue
        if obj.name == name and obj.getRole() in roles:
            return obj
        stack.extend(obj.getChildAtIndex(i) for i in reversed(range(obj.childCount)))
    return None


def wait_find(root, name, roles):
    return wait_for(lambda: find(root, name, roles), '"%s"' % name)


def do_action(obj, names):
    """Runs the first of the object's actions named in names (the one a click
    does) and returns its name."""
    action = obj.queryAction()
    offered = [action.getName(i) for i in range(action.nActions)]
    for wanted in names:
        if wanted in offered:
            action.doAction(offered.index(wanted))
            return wanted
    fail('"%s" offers no action of %s (it offers %s)' % (obj.name, names, offered))


def type_into(edit, text):
    editable = edit.queryEditableText()
    editable.setTextContents(text)
    got = edit.queryText().getText(0, -1)
    if edit.getState().contains(pyatspi.STATE_EDITABLE) and got not in (text, "\u25cf" * len(text), "*" * len(text), ""):
        fail('"%s" holds "%s" after typing' % (edit.name, got))


BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)
EDITS = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)
CHECKS = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_PUSH_BUTTON)
PRESS = ("Press", "press", "click", "Toggle", "toggle")


def owner(app):
    # The connection circle announces each change of its state by its name.
    announced = []

    def name_changed(event):
        try:
            if event.source.name.startswith("Одговор од контролерот: "):
                announced.append(event.source.name)
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(name_changed, "object:property-change:accessible-name")
    user = wait_find(app, "Корисничко име", EDITS)
    type_into(user, "demo")
    type_into(wait_find(app, "Лозинка", EDITS), "demo1234")
    step("typed the user name and the password")
    do_action(wait_find(app, "Влез", BUTTONS), PRESS)
    step('pressed "Влез"')

    schedule = wait_for(lambda: (lambda b: b if b and b.getState().contains(pyatspi.STATE_ENABLED) else None)(
        find(app, "Распоред", BUTTONS)), '"Распоред" enabled after the login')
    wait_for(lambda: announced, "the connection circle to announce its state")
    step("the connection circle announced: " + announced[-1])
    do_action(schedule, PRESS)
    step('pressed "Распоред"')

    day = wait_find(app, "Среда", CHECKS)
    used = do_action(day, PRESS)
    step('used "%s" on the day circle "Среда"' % used)
    wait_for(lambda: day.getState().contains(pyatspi.STATE_CHECKED), '"Среда" to read as checked')
    step('"Среда" reads as checked')
    do_action(wait_find(app, "ВНЕСИ", BUTTONS), PRESS)
    step('pressed "ВНЕСИ" (the test checks that the entry went out and no message came)')


def installer(app):
    do_action(wait_find(app, "Промени најава", BUTTONS), PRESS)
    step('pressed "Промени најава"')
    type_into(wait_find(app, "Име на мајстор", EDITS), "majstor")
    type_into(wait_find(app, "Лозинка", EDITS), "majstor1234")
    do_action(wait_find(app, "Влез", BUTTONS), PRESS)
    step("logged in as the installer")
    do_action(wait_find(app, "Избери Уред", BUTTONS), PRESS)
    step('pressed "Избери Уред"')
    devices = wait_find(app, "Постоечки Автоматики", (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE))
    rows = wait_for(lambda: [devices.getChildAtIndex(i) for i in range(devices.childCount)] or None,
                    "rows in the controller list")
    names = [r.name for r in rows]
    step("the controller list reads: " + " | ".join(names))
    if any(not n.strip() for n in names):
        fail("a row of the controller list has no text")
    wanted = [r for r in rows if r.name.startswith("TV0002 ")]
    if not wanted:
        fail("no row reads TV0002")
    used = do_action(wanted[0], ("Toggle", "toggle", "Press", "press", "click"))
    wait_for(lambda: wanted[0].getState().contains(pyatspi.STATE_SELECTED), "TV0002 to read as selected")
    step('used "%s" on "%s": it reads as selected' % (used, wanted[0].name))
    do_action(wait_find(app, "Избери ја Автоматиката", BUTTONS), PRESS)
    step('pressed "Избери ја Автоматиката"')


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("owner", "installer"):
        print(__doc__)
        return 2
    app = None
    end = time.monotonic() + TIMEOUT
    while app is None and time.monotonic() < end:
        app = application(sys.argv[1])
        if app is None:
            time.sleep(0.2)
    if app is None:
        print("atspi: the application %s is not on the accessibility bus" % sys.argv[1], flush=True)
        return 2
    step("found %s with %d window(s)" % (app.name, app.childCount))
    (owner if sys.argv[2] == "owner" else installer)(app)
    step("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
