# Prints the accessible tree of one process as a screen reader reaches it over AT-SPI: one JSON
# object per node with its role, name and states, and a scroll bar's least, current and greatest
# value. Run with Debian's python3, which has pyatspi.
import json
import sys

import pyatspi

LIMIT = 20000


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [app for app in desktop if app is not None and app.get_process_id() == pid]
    if not apps:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    nodes = []
    stack = [(apps[0], 0)]
    while stack and len(nodes) < LIMIT:
        node, depth = stack.pop()
        try:
            states = [pyatspi.stateToString(s) for s in node.getState().getStates()]
            entry = {"depth": depth, "role": node.getRoleName(), "name": node.name or "",
                     "states": states}
            if entry["role"] == "scroll bar":
                value = node.queryValue()
                entry["value"] = [value.minimumValue, value.currentValue, value.maximumValue]
            nodes.append(entry)
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:  # a node that went while it was read
            continue
        stack.extend((child, depth + 1) for child in reversed(children) if child is not None)
    json.dump(nodes, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
