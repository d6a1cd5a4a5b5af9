#!/usr/bin/python3
"""Reads the reader's accessibility tree over AT-SPI, as an assistive tool does.

  atspi.py names            every named control of the reader: "role<TAB>name" per line
  atspi.py text NAME        the text of the control named NAME
  atspi.py focus NAME       gives the keyboard focus to the control named NAME
  atspi.py extents NAME     where the control named NAME is drawn: "x y width height" on the screen
  atspi.py activate NAME    does what the control (or menu item) named NAME does when chosen
  atspi.py showing NAME     "yes" when the control named NAME is shown on the screen, else "no"
"""
import sys
import time

import pyatspi


def reader():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "trevok":
                return app
        time.sleep(0.1)
    sys.exit("the reader is not on the accessibility bus")


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def named(name):
    for node in walk(reader()):
        if node.name == name and node.getRoleName() not in ("frame", "panel", "filler"):
            return node
    sys.exit("no control named " + repr(name))


def main():
    command = sys.argv[1]
    if command == "names":
        for node in walk(reader()):
            if node.name:
                print(node.getRoleName() + "\t" + node.name)
    elif command == "text":
        text = named(sys.argv[2]).queryText()
        sys.stdout.write(text.getText(0, text.characterCount))
    elif command == "focus":
        named(sys.argv[2]).queryComponent().grabFocus()
    elif command == "extents":
        box = named(sys.argv[2]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
    elif command == "activate":
        named(sys.argv[2]).queryAction().doAction(0)
    elif command == "showing":
        print("yes" if named(sys.argv[2]).getState().contains(pyatspi.STATE_SHOWING) else "no")
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
