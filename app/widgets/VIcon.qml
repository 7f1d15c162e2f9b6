pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The app's line and solid icons, drawn on a 24-unit grid from one table. A glyph has strokes
// ("s"), fills ("f") or both, and may move its drawing sideways ("dx", in grid units) so that it
// looks centred, as a play triangle must. The name "spinner" draws a turning ring instead, so
// that a control showing a busy state needs no second item.
Item {
    id: icon

    property string name: ""
    property real size: 24
    property color color: Theme.current.palette.text
    property real strokeWidth: 1.8

    readonly property var glyphs: ({
        // the dock: a house, an open book, a closed book, a speaking person, a music library
        "home": { "s": "M3 11 L12 3.5 L21 11 M5.5 9 V20.5 H10 V14.5 H14 V20.5 H18.5 V9" },
        "quran": { "s": "M12 6.5 C9.5 4.8 6 4.5 3 5 V19 C6 18.5 9.5 18.8 12 20.5 C14.5 18.8 18 18.5 21 19 V5 C18 4.5 14.5 4.8 12 6.5 Z M12 6.5 V20.5" },
        "listen": { "s": "M6 3.5 H18 V20.5 H6.5 C5.4 20.5 4.5 19.6 4.5 18.5 V5 C4.5 4.2 5.2 3.5 6 3.5 Z M4.5 18 C4.5 16.9 5.4 16 6.5 16 H18 M9 7.5 H15" },
        "reciters": { "s": "M9 11.5 A3.5 3.5 0 1 0 9 4.5 A3.5 3.5 0 1 0 9 11.5 Z M2.5 20.5 C2.5 16.5 5.5 14.5 9 14.5 C12.5 14.5 15.5 16.5 15.5 20.5 M17.5 6 C18.8 7.2 18.8 9.3 17.5 10.5 M19.8 3.8 C22.3 6.2 22.3 10.3 19.8 12.7" },
        "library": { "s": "M4 3.5 V20.5 M8 3.5 V20.5 M12.5 4.5 L16.5 19.5 M20 8.5 V16 M20 16 A2 2 0 1 1 16 16 A2 2 0 1 1 20 16" },
        // a downward arrow
        "chevronDown": { "s": "M6 9.5 L12 15.5 L18 9.5" },
        // three dots
        "more": { "f": "M12 4 A2 2 0 1 0 12 8 A2 2 0 1 0 12 4 Z M12 10 A2 2 0 1 0 12 14 A2 2 0 1 0 12 10 Z M12 16 A2 2 0 1 0 12 20 A2 2 0 1 0 12 16 Z" },
        "equalizer": { "f": "M4 11 H7.2 V20 H4 Z M10.4 4 H13.6 V20 H10.4 Z M16.8 13.5 H20 V20 H16.8 Z" },
        "pauseCircle": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M10 8.8 V15.2 M14 8.8 V15.2" },
        "globe": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M3.2 12 H20.8 M12 3 C8.6 6.4 8.6 17.6 12 21 C15.4 17.6 15.4 6.4 12 3" },
        // a music queue
        "queue": { "s": "M3.5 6 H14.5 M3.5 10.5 H14.5 M3.5 15 H10 M18.5 4.5 V15.8 M18.5 4.5 L21.5 5.8", "f": "M18.5 15.8 A2.6 2.6 0 1 1 13.3 15.8 A2.6 2.6 0 1 1 18.5 15.8 Z" },
        "phone": { "s": "M8.2 2.8 H15.8 A1.9 1.9 0 0 1 17.7 4.7 V19.3 A1.9 1.9 0 0 1 15.8 21.2 H8.2 A1.9 1.9 0 0 1 6.3 19.3 V4.7 A1.9 1.9 0 0 1 8.2 2.8 Z M10.6 18.2 H13.4" },
        "sparkle": { "f": "M12 2.8 C12.7 8.2 15.8 11.3 21.2 12 C15.8 12.7 12.7 15.8 12 21.2 C11.3 15.8 8.2 12.7 2.8 12 C8.2 11.3 11.3 8.2 12 2.8 Z" },
        "flag": { "s": "M5.5 21 V3.8 M5.5 4.2 H17.5 L15 8.3 L17.5 12.4 H5.5" },
        "replay": { "s": "M5 12.5 A7.2 7.2 0 1 0 7.4 7.1 M7.6 2.8 L7.4 7.1 L11.7 7.4" },
        "skipPrevious": { "f": "M6 5 H8.4 V19 H6 Z M19 5.2 V18.8 L9.6 12 Z" },
        "skipNext": { "f": "M15.6 5 H18 V19 H15.6 Z M5 5.2 L14.4 12 L5 18.8 Z" },
        "play": { "f": "M8.2 4.8 L19.2 12 L8.2 19.2 Z", "dx": 1.4 },
        "pause": { "f": "M6.4 5 H10.2 V19 H6.4 Z M13.8 5 H17.6 V19 H13.8 Z" },
        "repeat": { "s": "M16.8 2.8 L20.2 6.2 L16.8 9.6 M3.8 11.2 V10 A3.8 3.8 0 0 1 7.6 6.2 H20.2 M7.2 21.2 L3.8 17.8 L7.2 14.4 M20.2 12.8 V14 A3.8 3.8 0 0 1 16.4 17.8 H3.8" },
        "repeatOne": { "s": "M16.8 2.8 L20.2 6.2 L16.8 9.6 M3.8 11.2 V10 A3.8 3.8 0 0 1 7.6 6.2 H20.2 M7.2 21.2 L3.8 17.8 L7.2 14.4 M20.2 12.8 V14 A3.8 3.8 0 0 1 16.4 17.8 H3.8 M11 10.8 L12.4 9.8 V14.6" },
        "numberedList": { "s": "M9.5 6 H20.5 M9.5 12 H20.5 M9.5 18 H20.5 M3.8 4.6 L5.2 3.8 V8 M3.6 10.6 C3.9 9.7 6 9.6 6 10.8 C6 11.8 3.6 12.6 3.6 14 H6.2 M3.6 16.4 H6 L4.6 17.8 C6.4 17.8 6.4 20.2 4.6 20.2 C4.1 20.2 3.7 20 3.5 19.7" },
        "album": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z", "f": "M12 9.3 A2.7 2.7 0 1 0 12 14.7 A2.7 2.7 0 1 0 12 9.3 Z" },
        "speed": { "s": "M4.6 17.6 A8.6 8.6 0 1 1 19.4 17.6 M12 13.2 L16.2 8.6", "f": "M12 11.4 A1.8 1.8 0 1 0 12 15 A1.8 1.8 0 1 0 12 11.4 Z" },
        "close": { "s": "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5" },
        "downloadOffline": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M12 7.4 V13.8 M8.9 10.9 L12 14 L15.1 10.9 M8.2 16.8 H15.8" },
        "checkCircle": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M7.9 12.3 L10.7 15.1 L16.2 9.3" },
        // the reader: arrows, a chevron, the sun of a Meccan surah, a translation, a person, a
        // share arrow and a script pen
        "arrowLeft": { "s": "M19.5 12 H5 M11 6 L5 12 L11 18" },
        "arrowRight": { "s": "M4.5 12 H19 M13 6 L19 12 L13 18" },
        "chevronRight": { "s": "M9.5 6 L15.5 12 L9.5 18" },
        "sun": { "s": "M12 7.5 A4.5 4.5 0 1 0 12 16.5 A4.5 4.5 0 1 0 12 7.5 Z M12 2.5 V4.5 M12 19.5 V21.5 M2.5 12 H4.5 M19.5 12 H21.5 M5.3 5.3 L6.7 6.7 M17.3 17.3 L18.7 18.7 M5.3 18.7 L6.7 17.3 M17.3 6.7 L18.7 5.3" },
        "translate": { "s": "M3.5 5.5 H13.5 M8.5 3.5 V5.5 M11.5 5.5 C10.5 9.5 7.5 12.5 4 14 M6 8.5 C7.2 10.8 9.2 12.6 11.5 13.5 M12 20.5 L16.2 10.5 L20.5 20.5 M13.5 17 H19" },
        "person": { "s": "M12 11.5 A4 4 0 1 0 12 3.5 A4 4 0 1 0 12 11.5 Z M4.5 20.5 C4.5 16.4 7.9 14.5 12 14.5 C16.1 14.5 19.5 16.4 19.5 20.5" },
        "share": { "s": "M12 14.5 V3.5 M7.5 8 L12 3.5 L16.5 8 M5.5 11.5 V19 A1.5 1.5 0 0 0 7 20.5 H17 A1.5 1.5 0 0 0 18.5 19 V11.5" },
        "script": { "s": "M4 20 L8.5 19 L19.5 8 A2.1 2.1 0 0 0 16.5 5 L5.5 16 Z M14.5 7 L17.5 10 M4 20 H20" },
        "verse": { "s": "M6 3.5 H18 V20.5 L12 16.5 L6 20.5 Z" },
        // the sheets' search field and the error box
        "search": { "s": "M10.5 4 A6.5 6.5 0 1 0 10.5 17 A6.5 6.5 0 1 0 10.5 4 Z M15.3 15.3 L20.5 20.5" },
        "errorOutline": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M12 7.5 V13" , "f": "M12 15.4 A1.2 1.2 0 1 0 12 17.8 A1.2 1.2 0 1 0 12 15.4 Z" },
        // the prayer times: a gear, alarms on and off, sliders, a place pin, a check mark, and the
        // day's sky from the crescent of Fajr to the moon of Isha, with a mosque for Jumu'ah
        "gear": { "s": "M12 9 A3 3 0 1 0 12 15 A3 3 0 1 0 12 9 Z M12 5.6 A6.4 6.4 0 1 0 12 18.4 A6.4 6.4 0 1 0 12 5.6 Z M12 2.8 V5.6 M12 18.4 V21.2 M2.8 12 H5.6 M18.4 12 H21.2 M5.5 5.5 L7.5 7.5 M16.5 16.5 L18.5 18.5 M5.5 18.5 L7.5 16.5 M16.5 7.5 L18.5 5.5" },
        "alarmOn": { "s": "M12 6 A7 7 0 1 0 12 20 A7 7 0 1 0 12 6 Z M12 9.5 V13 L14.5 14.5 M3.5 6 L6.5 3.5 M20.5 6 L17.5 3.5" },
        "alarmOff": { "s": "M12 6 A7 7 0 1 0 12 20 A7 7 0 1 0 12 6 Z M3.5 6 L6.5 3.5 M20.5 6 L17.5 3.5 M4 4.5 L20 20.5" },
        "tune": { "s": "M4 7 H13 M17 7 H20 M15 5 V9 M4 17 H7 M11 17 H20 M9 15 V19 M4 12 H9 M13 12 H20 M11 10 V14" },
        "location": { "s": "M12 21 C12 21 5.5 14.5 5.5 9.5 A6.5 6.5 0 0 1 18.5 9.5 C18.5 14.5 12 21 12 21 Z M12 7 A2.5 2.5 0 1 0 12 12 A2.5 2.5 0 1 0 12 7 Z" },
        "check": { "s": "M5 12.5 L10 17.5 L19 7.5" },
        "crescentMoon": { "f": "M14.5 3.5 A8.5 8.5 0 1 0 20.5 15.5 A7 7 0 0 1 14.5 3.5 Z" },
        "moonOutline": { "s": "M14.5 3.5 A8.5 8.5 0 1 0 20.5 15.5 A7 7 0 0 1 14.5 3.5 Z" },
        "sunOutline": { "s": "M12 7.5 A4.5 4.5 0 1 0 12 16.5 A4.5 4.5 0 1 0 12 7.5 Z M12 3 V4.8 M12 19.2 V21 M3 12 H4.8 M19.2 12 H21" },
        "sunSnow": { "s": "M9 5.5 A3.5 3.5 0 1 0 9 12.5 A3.5 3.5 0 1 0 9 5.5 Z M9 2 V3.2 M2 9 H3.2 M4 4 L4.9 4.9 M14 4 L13.1 4.9 M17 13 V21 M13.5 15 L20.5 19 M20.5 15 L13.5 19" },
        "twilight": { "f": "M5.5 16 A6.5 6.5 0 0 1 18.5 16 Z", "s": "M2.5 19 H21.5 M12 4.5 V6.8 M4.8 8.8 L6.4 10.4 M19.2 8.8 L17.6 10.4" },
        "twilightOutline": { "s": "M5.5 16 A6.5 6.5 0 0 1 18.5 16 M2.5 16 H21.5 M6 19.5 H18 M12 4.5 V6.8 M4.8 8.8 L6.4 10.4 M19.2 8.8 L17.6 10.4" },
        "mosque": { "s": "M6 20.5 V13 C6 9.5 9 8 12 5.5 C15 8 18 9.5 18 13 V20.5 M12 5.5 V3 M2.5 20.5 H21.5 M3.5 20.5 V10 M20.5 20.5 V10 M10 20.5 V16.5 A2 2 0 0 1 14 16.5 V20.5" },
        // the library, reciters and contact screens: an envelope, a handset, a chat bubble, a
        // paper plane, two sheets (copy), an arrow out of a box, a left chevron, an empty radio
        // ring and a bubble with a question mark
        "email": { "s": "M3.5 5.5 H20.5 V18.5 H3.5 Z M3.8 6 L12 12.8 L20.2 6" },
        "call": { "s": "M6.6 3.5 L9.4 3.8 L10.6 8 L8.6 9.6 C9.7 11.9 12.1 14.3 14.4 15.4 L16 13.4 L20.2 14.6 L20.5 17.4 C20.5 18.9 19.3 20.5 17.6 20.4 C10.6 19.8 4.2 13.4 3.6 6.4 C3.5 4.7 5.1 3.5 6.6 3.5 Z" },
        "chat": { "s": "M4 4.5 H20 V16 H10.5 L5.5 20 V16 H4 Z M8 9 H16 M8 12 H13" },
        "send": { "s": "M3.5 11.2 L20.5 3.5 L15.8 20.5 L11.6 12.6 Z M11.6 12.6 L20.5 3.5" },
        "copy": { "s": "M8.5 8.5 H19.5 V20.5 H8.5 Z M15.5 8.5 V3.5 H4.5 V15.5 H8.5" },
        "openInNew": { "s": "M13.5 4 H20 V10.5 M20 4 L11 13 M18 14 V19.5 H4.5 V6 H10" },
        "chevronLeft": { "s": "M14.5 6 L8.5 12 L14.5 18" },
        "radioOff": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z" },
        "contactSupport": { "s": "M12 3.5 C7.3 3.5 3.5 6.9 3.5 11.2 C3.5 15.5 7.3 19 12 19 H13 L17 21 V18 C19.1 16.6 20.5 14.1 20.5 11.2 C20.5 6.9 16.7 3.5 12 3.5 Z M9.9 9.2 C9.9 6.8 14.1 6.8 14.1 9.2 C14.1 10.9 12 11.1 12 12.8", "f": "M12 14.4 A1.1 1.1 0 1 0 12 16.6 A1.1 1.1 0 1 0 12 14.4 Z" },
        // the surah and tafsir screens: a crescent, a speaker, an outlined play mark, a book
        "night": { "s": "M19.5 14.5 A8 8 0 1 1 9.5 4.5 A6.5 6.5 0 0 0 19.5 14.5 Z" },
        "speaker": { "s": "M4 9.5 H7.5 L12 5.5 V18.5 L7.5 14.5 H4 Z M15.5 9 C16.8 10.3 16.8 13.7 15.5 15 M18 6.5 C20.7 9.2 20.7 14.8 18 17.5" },
        "playCircle": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M10 8.5 L15.5 12 L10 15.5 Z" },
        "book": { "s": "M5 4.5 A1.5 1.5 0 0 1 6.5 3 H19 V18 H6.5 A1.5 1.5 0 0 0 5 19.5 Z M5 19.5 A1.5 1.5 0 0 0 6.5 21 H19 V18 M9 7.5 H15" },
        // the home screen: the filled sun of an Asr sky, a swap of reciters, an arrow out to the
        // reader and a clock face
        "sunFilled": { "f": "M12 7 A5 5 0 1 0 12 17 A5 5 0 1 0 12 7 Z", "s": "M12 2.5 V4.5 M12 19.5 V21.5 M2.5 12 H4.5 M19.5 12 H21.5 M5.3 5.3 L6.7 6.7 M17.3 17.3 L18.7 18.7 M5.3 18.7 L6.7 17.3 M17.3 6.7 L18.7 5.3" },
        "swap": { "s": "M4 8 H19 M15 4 L19 8 L15 12 M20 16 H5 M9 12 L5 16 L9 20" },
        "arrowUpRight": { "s": "M7 17 L17 7 M9 7 H17 V15" },
        "clock": { "s": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M12 7 V12 L15.5 14" },
        // the quick actions and the donation sheet: a heart, a shield, a chain link and a hand
        // holding a heart
        "heart": { "s": "M12 20 C12 20 3.5 14.8 3.5 9.2 A4.4 4.4 0 0 1 12 6.8 A4.4 4.4 0 0 1 20.5 9.2 C20.5 14.8 12 20 12 20 Z" },
        "shield": { "s": "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.6 12 21 C7.7 19.6 4.5 16 4.5 11.5 V6 Z M8.8 12 L11 14.2 L15.4 9.8" },
        "link": { "s": "M10 14 L14 10 M8.6 11 L6.4 13.2 A3.2 3.2 0 0 0 10.8 17.6 L13 15.4 M11 8.6 L13.2 6.4 A3.2 3.2 0 0 1 17.6 10.8 L15.4 13" },
        "handHeart": { "s": "M2.5 14 H6 L10 15.5 H13.5 A1.5 1.5 0 0 1 13.5 18.5 H9.5 M13.8 18 L18.8 15.6 A1.6 1.6 0 0 1 20.8 17.8 L15 21 H6 L2.5 19.5", "f": "M14.4 3.5 C13.4 3.5 12.8 4.2 12.5 4.7 C12.2 4.2 11.6 3.5 10.6 3.5 A2.4 2.4 0 0 0 8.2 5.9 C8.2 8.6 12.5 11 12.5 11 C12.5 11 16.8 8.6 16.8 5.9 A2.4 2.4 0 0 0 14.4 3.5 Z" }
    })

    readonly property var glyph: glyphs[name] || ({})
    readonly property real unit: size / 24

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    // By address: Qt 6.4's Loader cannot make a component bound to this file, so an inline
    // spinner never showed.
    Loader {
        anchors.centerIn: parent
        active: icon.name === "spinner"
        source: Qt.resolvedUrl("PlayerSpinner.qml")
        onLoaded: {
            item.size = Qt.binding(() => icon.size * 0.85);
            item.strokeWidth = Qt.binding(() => Math.max(2, icon.size * 0.085));
            item.color = Qt.binding(() => icon.color);
        }
    }

    // Made afresh whenever the icon joins a window: Qt 6.4's software renderer of a shape that
    // leaves the scene (a closed sheet) and comes back writes past its new node.
    Loader {
        active: icon.name !== "spinner" && icon.Window.window !== null
        source: Qt.resolvedUrl("VIconShape.qml")
        onLoaded: item.icon = icon
    }
}
