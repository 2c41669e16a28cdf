#!/usr/bin/python3
"""Lists what a screen reader finds of TELKARO on the AT-SPI bus, and presses
buttons and menu items by their spoken names as a screen reader's user does.

Run it on a session bus with a display, from the checkout:

    dbus-run-session -- xvfb-run -a scripts/atspi-tree.py --run build/telkaro \\
        OK tree SEARCH/EDIT "START SEARCH" tree

Each step after the options is either "tree", which prints the program's
accessible tree (role, name, description; "(hidden)" marks what is not
showing), or the name of a button or menu item, which is pressed through its
first accessible action. Without steps the tree is printed once. Needs
python3-pyatspi and at-spi2-core (Debian); the program is started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, so Qt serves its tree without a screen
reader running.
"""

import argparse
import os
import shlex
import subprocess
import sys
import time

import pyatspi


def find_application(name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.25)
    return None


def is_showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def print_tree(accessible, showing_only, depth=0):
    showing = is_showing(accessible) or accessible.getRole() == pyatspi.ROLE_APPLICATION
    if showing_only and not showing:
        return
    line = "  " * depth + "[%s] %r" % (accessible.getRoleName(), accessible.name)
    if accessible.description:
        line += " description=%r" % accessible.description
    if not showing:
        line += " (hidden)"
    print(line)
    for child in accessible:
        if child is not None:
            print_tree(child, showing_only, depth + 1)


def find_pressable(accessible, name):
    """The first showing object of that name with an action, depth first."""
    if accessible.name == name and is_showing(accessible):
        try:
            if accessible.queryAction().nActions > 0:
                return accessible
        except NotImplementedError:
            pass
    for child in accessible:
        if child is not None:
            found = find_pressable(child, name)
            if found is not None:
                return found
    return None


def press(application, name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        target = find_pressable(application, name)
        if target is not None:
            target.queryAction().doAction(0)
            time.sleep(0.5)  # the program's answer: windows shown, boxes up
            return True
        time.sleep(0.25)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--run", help="command line that starts the program; it is ended at the finish")
    parser.add_argument("--app", default="telkaro", help="the application's name on the bus (default: telkaro)")
    parser.add_argument("--wait", type=float, default=10, help="seconds to wait for the program or a control")
    parser.add_argument("--showing", action="store_true", help="leave out what is not showing")
    parser.add_argument("steps", nargs="*", default=["tree"])
    options = parser.parse_args()

    program = None
    if options.run:
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen(shlex.split(options.run), env=environment)
    try:
        application = find_application(options.app, options.wait)
        if application is None:
            sys.exit("%s did not appear on the accessibility bus within %g s" % (options.app, options.wait))
        for step in options.steps:
            if step == "tree":
                print_tree(application, options.showing)
            elif not press(application, step, options.wait):
                sys.exit("nothing showing named %r can be pressed" % step)
            else:
                print("pressed %r" % step)
    finally:
        if program is not None:
            program.terminate()
            program.wait()


if __name__ == "__main__":
    main()
