import QtQuick

// The space below the reading.
Item {
    implicitHeight: 32
}
