"""Prints what the desktop's accessibility bus tells of a running program:
one line per object, "role|name|description", and for each object with a text its
text, "content|..." (its lines joined by "\\n"). Waits up to TIMEOUT seconds
for the program to appear on the bus.

usage: accessible_tree.py APPLICATION_NAME TIMEOUT
"""
import sys
import time

import pyatspi


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    print("%s|%s|%s" % (node.getRoleName(), node.name, node.description))
    try:
        text = node.queryText()
        content = text.getText(0, text.characterCount)
        if content:
            print("content|" + content.replace("\n", "\\n"))
    except NotImplementedError:
        pass
    for child in node:
        walk(child, depth + 1)


def main():
    application = find_application(sys.argv[1], float(sys.argv[2]))
    if application is None:
        print("no application named %s on the accessibility bus" % sys.argv[1], file=sys.stderr)
        return 1
    walk(application)
    return 0


if __name__ == "__main__":
    sys.exit(main())
