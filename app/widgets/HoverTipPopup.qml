import QtQuick.Controls as C

// The popup of HoverTip, in the style of the platform's controls.
C.ToolTip {}
