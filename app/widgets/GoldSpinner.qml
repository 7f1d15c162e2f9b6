import QtQuick
import Vorlan

// The small ring in the accent that lists and cards show while they wait.
PlayerSpinner {
    size: 22
    strokeWidth: 2.2
    color: Theme.current.palette.gold
}
