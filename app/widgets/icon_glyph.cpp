/*
 * Turns icons kept as SVG path text on a 24 by 24 grid into images of a given pixel size. A name
 * is looked up in the table, its text is parsed once into painter paths, the paths are kept in a
 * shared cache, and draw scales and paints them with the wanted colour and stroke. Parsing is
 * split in three: a small reader cuts the text into letters, numbers and flags, a loop turns those
 * into path calls, and an arc routine converts arcs to cubic curves. The busy ring skips the table
 * and draws its arc directly.
 */
#include "app/widgets/icon_glyph.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

#include <cmath>
#include <optional>

namespace vorlan {

namespace {

// One table entry, as text. A glyph may use strokes, fills or both: the album icon strokes its
// disc's edge and fills its middle.
struct GlyphSource {
    const char16_t *name;
    // Strokes, drawn in the icon's colour with round ends and joins; fills, filled in it.
    const char16_t *strokes;
    const char16_t *fills;
    // Grid units the drawing moves sideways so that it looks centred, as a play triangle must.
    double dx;
};

// The name "spinner" is not here: VIcon shows a turning ring for it.
constexpr GlyphSource kGlyphs[] = {
    // the dock: a house, an open book, a closed book, a speaking person, a music library
    {u"home", u"M3 11 L12 3.5 L21 11 M5.5 9 V20.5 H10 V14.5 H14 V20.5 H18.5 V9", u"", 0},
    {u"quran",
     u"M12 6.5 C9.5 4.8 6 4.5 3 5 V19 C6 18.5 9.5 18.8 12 20.5 C14.5 18.8 18 18.5 21 19 V5 C18 4.5 14.5 4.8 "
     u"12 6.5 Z M12 6.5 V20.5",
     u"", 0},
    {u"listen",
     u"M6 3.5 H18 V20.5 H6.5 C5.4 20.5 4.5 19.6 4.5 18.5 V5 C4.5 4.2 5.2 3.5 6 3.5 Z M4.5 18 C4.5 16.9 5.4 "
     u"16 6.5 16 H18 M9 7.5 H15",
     u"", 0},
    {u"reciters",
     u"M9 11.5 A3.5 3.5 0 1 0 9 4.5 A3.5 3.5 0 1 0 9 11.5 Z M2.5 20.5 C2.5 16.5 5.5 14.5 9 14.5 C12.5 14.5 "
     u"15.5 16.5 15.5 20.5 M17.5 6 C18.8 7.2 18.8 9.3 17.5 10.5 M19.8 3.8 C22.3 6.2 22.3 10.3 19.8 12.7",
     u"", 0},
    {u"library",
     u"M4 3.5 V20.5 M8 3.5 V20.5 M12.5 4.5 L16.5 19.5 M20 8.5 V16 M20 16 A2 2 0 1 1 16 16 A2 2 0 1 1 20 16",
     u"", 0},
    // a downward arrow
    {u"chevronDown", u"M6 9.5 L12 15.5 L18 9.5", u"", 0},
    // three dots
    {u"more", u"",
     u"M12 4 A2 2 0 1 0 12 8 A2 2 0 1 0 12 4 Z M12 10 A2 2 0 1 0 12 14 A2 2 0 1 0 12 10 Z M12 16 A2 2 0 1 0 "
     u"12 20 A2 2 0 1 0 12 16 Z",
     0},
    {u"equalizer", u"", u"M4 11 H7.2 V20 H4 Z M10.4 4 H13.6 V20 H10.4 Z M16.8 13.5 H20 V20 H16.8 Z", 0},
    {u"pauseCircle", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M10 8.8 V15.2 M14 8.8 V15.2", u"", 0},
    {u"globe",
     u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M3.2 12 H20.8 M12 3 C8.6 6.4 8.6 17.6 12 21 C15.4 17.6 15.4 "
     u"6.4 12 3",
     u"", 0},
    // a music queue
    {u"queue", u"M3.5 6 H14.5 M3.5 10.5 H14.5 M3.5 15 H10 M18.5 4.5 V15.8 M18.5 4.5 L21.5 5.8",
     u"M18.5 15.8 A2.6 2.6 0 1 1 13.3 15.8 A2.6 2.6 0 1 1 18.5 15.8 Z", 0},
    {u"phone",
     u"M8.2 2.8 H15.8 A1.9 1.9 0 0 1 17.7 4.7 V19.3 A1.9 1.9 0 0 1 15.8 21.2 H8.2 A1.9 1.9 0 0 1 6.3 19.3 "
     u"V4.7 A1.9 1.9 0 0 1 8.2 2.8 Z M10.6 18.2 H13.4",
     u"", 0},
    {u"sparkle", u"",
     u"M12 2.8 C12.7 8.2 15.8 11.3 21.2 12 C15.8 12.7 12.7 15.8 12 21.2 C11.3 15.8 8.2 12.7 2.8 12 C8.2 11.3 "
     u"11.3 8.2 12 2.8 Z",
     0},
    {u"flag", u"M5.5 21 V3.8 M5.5 4.2 H17.5 L15 8.3 L17.5 12.4 H5.5", u"", 0},
    {u"replay", u"M5 12.5 A7.2 7.2 0 1 0 7.4 7.1 M7.6 2.8 L7.4 7.1 L11.7 7.4", u"", 0},
    {u"skipPrevious", u"", u"M6 5 H8.4 V19 H6 Z M19 5.2 V18.8 L9.6 12 Z", 0},
    {u"skipNext", u"", u"M15.6 5 H18 V19 H15.6 Z M5 5.2 L14.4 12 L5 18.8 Z", 0},
    {u"play", u"", u"M8.2 4.8 L19.2 12 L8.2 19.2 Z", 1.4},
    {u"pause", u"", u"M6.4 5 H10.2 V19 H6.4 Z M13.8 5 H17.6 V19 H13.8 Z", 0},
    {u"repeat",
     u"M16.8 2.8 L20.2 6.2 L16.8 9.6 M3.8 11.2 V10 A3.8 3.8 0 0 1 7.6 6.2 H20.2 M7.2 21.2 L3.8 17.8 L7.2 "
     u"14.4 M20.2 12.8 V14 A3.8 3.8 0 0 1 16.4 17.8 H3.8",
     u"", 0},
    {u"repeatOne",
     u"M16.8 2.8 L20.2 6.2 L16.8 9.6 M3.8 11.2 V10 A3.8 3.8 0 0 1 7.6 6.2 H20.2 M7.2 21.2 L3.8 17.8 L7.2 "
     u"14.4 M20.2 12.8 V14 A3.8 3.8 0 0 1 16.4 17.8 H3.8 M11 10.8 L12.4 9.8 V14.6",
     u"", 0},
    {u"numberedList",
     u"M9.5 6 H20.5 M9.5 12 H20.5 M9.5 18 H20.5 M3.8 4.6 L5.2 3.8 V8 M3.6 10.6 C3.9 9.7 6 9.6 6 10.8 C6 11.8 "
     u"3.6 12.6 3.6 14 H6.2 M3.6 16.4 H6 L4.6 17.8 C6.4 17.8 6.4 20.2 4.6 20.2 C4.1 20.2 3.7 20 3.5 19.7",
     u"", 0},
    {u"album", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z",
     u"M12 9.3 A2.7 2.7 0 1 0 12 14.7 A2.7 2.7 0 1 0 12 9.3 Z", 0},
    {u"speed", u"M4.6 17.6 A8.6 8.6 0 1 1 19.4 17.6 M12 13.2 L16.2 8.6",
     u"M12 11.4 A1.8 1.8 0 1 0 12 15 A1.8 1.8 0 1 0 12 11.4 Z", 0},
    {u"close", u"M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5", u"", 0},
    {u"downloadOffline",
     u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M12 7.4 V13.8 M8.9 10.9 L12 14 L15.1 10.9 M8.2 16.8 H15.8",
     u"", 0},
    {u"checkCircle", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M7.9 12.3 L10.7 15.1 L16.2 9.3", u"", 0},
    // the reader: arrows, a chevron, the sun of a Meccan surah, a translation, a person, a
    // share arrow and a script pen
    {u"arrowLeft", u"M19.5 12 H5 M11 6 L5 12 L11 18", u"", 0},
    {u"arrowRight", u"M4.5 12 H19 M13 6 L19 12 L13 18", u"", 0},
    {u"chevronRight", u"M9.5 6 L15.5 12 L9.5 18", u"", 0},
    {u"sun",
     u"M12 7.5 A4.5 4.5 0 1 0 12 16.5 A4.5 4.5 0 1 0 12 7.5 Z M12 2.5 V4.5 M12 19.5 V21.5 M2.5 12 H4.5 M19.5 "
     u"12 H21.5 M5.3 5.3 L6.7 6.7 M17.3 17.3 L18.7 18.7 M5.3 18.7 L6.7 17.3 M17.3 6.7 L18.7 5.3",
     u"", 0},
    {u"translate",
     u"M3.5 5.5 H13.5 M8.5 3.5 V5.5 M11.5 5.5 C10.5 9.5 7.5 12.5 4 14 M6 8.5 C7.2 10.8 9.2 12.6 11.5 13.5 "
     u"M12 20.5 L16.2 10.5 L20.5 20.5 M13.5 17 H19",
     u"", 0},
    {u"person",
     u"M12 11.5 A4 4 0 1 0 12 3.5 A4 4 0 1 0 12 11.5 Z M4.5 20.5 C4.5 16.4 7.9 14.5 12 14.5 C16.1 14.5 19.5 "
     u"16.4 19.5 20.5",
     u"", 0},
    {u"share",
     u"M12 14.5 V3.5 M7.5 8 L12 3.5 L16.5 8 M5.5 11.5 V19 A1.5 1.5 0 0 0 7 20.5 H17 A1.5 1.5 0 0 0 18.5 19 "
     u"V11.5",
     u"", 0},
    {u"script", u"M4 20 L8.5 19 L19.5 8 A2.1 2.1 0 0 0 16.5 5 L5.5 16 Z M14.5 7 L17.5 10 M4 20 H20", u"", 0},
    {u"verse", u"M6 3.5 H18 V20.5 L12 16.5 L6 20.5 Z", u"", 0},
    // the sheets' search field and the error box
    {u"search", u"M10.5 4 A6.5 6.5 0 1 0 10.5 17 A6.5 6.5 0 1 0 10.5 4 Z M15.3 15.3 L20.5 20.5", u"", 0},
    {u"errorOutline", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M12 7.5 V13",
     u"M12 15.4 A1.2 1.2 0 1 0 12 17.8 A1.2 1.2 0 1 0 12 15.4 Z", 0},
    // the prayer times: a gear, alarms on and off, sliders, a place pin, a check mark, and the
    // day's sky from the crescent of Fajr to the moon of Isha, with a mosque for Jumu'ah
    {u"gear",
     u"M12 9 A3 3 0 1 0 12 15 A3 3 0 1 0 12 9 Z M12 5.6 A6.4 6.4 0 1 0 12 18.4 A6.4 6.4 0 1 0 12 5.6 Z M12 "
     u"2.8 V5.6 M12 18.4 V21.2 M2.8 12 H5.6 M18.4 12 H21.2 M5.5 5.5 L7.5 7.5 M16.5 16.5 L18.5 18.5 M5.5 18.5 "
     u"L7.5 16.5 M16.5 7.5 L18.5 5.5",
     u"", 0},
    {u"alarmOn",
     u"M12 6 A7 7 0 1 0 12 20 A7 7 0 1 0 12 6 Z M12 9.5 V13 L14.5 14.5 M3.5 6 L6.5 3.5 M20.5 6 L17.5 3.5",
     u"", 0},
    {u"alarmOff",
     u"M12 6 A7 7 0 1 0 12 20 A7 7 0 1 0 12 6 Z M3.5 6 L6.5 3.5 M20.5 6 L17.5 3.5 M4 4.5 L20 20.5", u"", 0},
    {u"tune", u"M4 7 H13 M17 7 H20 M15 5 V9 M4 17 H7 M11 17 H20 M9 15 V19 M4 12 H9 M13 12 H20 M11 10 V14",
     u"", 0},
    {u"location",
     u"M12 21 C12 21 5.5 14.5 5.5 9.5 A6.5 6.5 0 0 1 18.5 9.5 C18.5 14.5 12 21 12 21 Z M12 7 A2.5 2.5 0 1 0 "
     u"12 12 A2.5 2.5 0 1 0 12 7 Z",
     u"", 0},
    {u"check", u"M5 12.5 L10 17.5 L19 7.5", u"", 0},
    {u"crescentMoon", u"", u"M14.5 3.5 A8.5 8.5 0 1 0 20.5 15.5 A7 7 0 0 1 14.5 3.5 Z", 0},
    {u"moonOutline", u"M14.5 3.5 A8.5 8.5 0 1 0 20.5 15.5 A7 7 0 0 1 14.5 3.5 Z", u"", 0},
    {u"sunOutline",
     u"M12 7.5 A4.5 4.5 0 1 0 12 16.5 A4.5 4.5 0 1 0 12 7.5 Z M12 3 V4.8 M12 19.2 V21 M3 12 H4.8 M19.2 12 "
     u"H21",
     u"", 0},
    {u"sunSnow",
     u"M9 5.5 A3.5 3.5 0 1 0 9 12.5 A3.5 3.5 0 1 0 9 5.5 Z M9 2 V3.2 M2 9 H3.2 M4 4 L4.9 4.9 M14 4 L13.1 4.9 "
     u"M17 13 V21 M13.5 15 L20.5 19 M20.5 15 L13.5 19",
     u"", 0},
    {u"twilight", u"M2.5 19 H21.5 M12 4.5 V6.8 M4.8 8.8 L6.4 10.4 M19.2 8.8 L17.6 10.4",
     u"M5.5 16 A6.5 6.5 0 0 1 18.5 16 Z", 0},
    {u"twilightOutline",
     u"M5.5 16 A6.5 6.5 0 0 1 18.5 16 M2.5 16 H21.5 M6 19.5 H18 M12 4.5 V6.8 M4.8 8.8 L6.4 10.4 M19.2 8.8 "
     u"L17.6 10.4",
     u"", 0},
    {u"mosque",
     u"M6 20.5 V13 C6 9.5 9 8 12 5.5 C15 8 18 9.5 18 13 V20.5 M12 5.5 V3 M2.5 20.5 H21.5 M3.5 20.5 V10 M20.5 "
     u"20.5 V10 M10 20.5 V16.5 A2 2 0 0 1 14 16.5 V20.5",
     u"", 0},
    // the library, reciters and contact screens: an envelope, a handset, a chat bubble, a
    // paper plane, two sheets (copy), an arrow out of a box, a left chevron, an empty radio
    // ring and a bubble with a question mark
    {u"email", u"M3.5 5.5 H20.5 V18.5 H3.5 Z M3.8 6 L12 12.8 L20.2 6", u"", 0},
    {u"call",
     u"M6.6 3.5 L9.4 3.8 L10.6 8 L8.6 9.6 C9.7 11.9 12.1 14.3 14.4 15.4 L16 13.4 L20.2 14.6 L20.5 17.4 C20.5 "
     u"18.9 19.3 20.5 17.6 20.4 C10.6 19.8 4.2 13.4 3.6 6.4 C3.5 4.7 5.1 3.5 6.6 3.5 Z",
     u"", 0},
    {u"chat", u"M4 4.5 H20 V16 H10.5 L5.5 20 V16 H4 Z M8 9 H16 M8 12 H13", u"", 0},
    {u"send", u"M3.5 11.2 L20.5 3.5 L15.8 20.5 L11.6 12.6 Z M11.6 12.6 L20.5 3.5", u"", 0},
    {u"copy", u"M8.5 8.5 H19.5 V20.5 H8.5 Z M15.5 8.5 V3.5 H4.5 V15.5 H8.5", u"", 0},
    {u"openInNew", u"M13.5 4 H20 V10.5 M20 4 L11 13 M18 14 V19.5 H4.5 V6 H10", u"", 0},
    {u"chevronLeft", u"M14.5 6 L8.5 12 L14.5 18", u"", 0},
    {u"radioOff", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z", u"", 0},
    {u"contactSupport",
     u"M12 3.5 C7.3 3.5 3.5 6.9 3.5 11.2 C3.5 15.5 7.3 19 12 19 H13 L17 21 V18 C19.1 16.6 20.5 14.1 20.5 "
     u"11.2 C20.5 6.9 16.7 3.5 12 3.5 Z M9.9 9.2 C9.9 6.8 14.1 6.8 14.1 9.2 C14.1 10.9 12 11.1 12 12.8",
     u"M12 14.4 A1.1 1.1 0 1 0 12 16.6 A1.1 1.1 0 1 0 12 14.4 Z", 0},
    // the surah and tafsir screens: a crescent, a speaker, an outlined play mark, a book
    {u"night", u"M19.5 14.5 A8 8 0 1 1 9.5 4.5 A6.5 6.5 0 0 0 19.5 14.5 Z", u"", 0},
    {u"speaker",
     u"M4 9.5 H7.5 L12 5.5 V18.5 L7.5 14.5 H4 Z M15.5 9 C16.8 10.3 16.8 13.7 15.5 15 M18 6.5 C20.7 9.2 20.7 "
     u"14.8 18 17.5",
     u"", 0},
    {u"playCircle", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M10 8.5 L15.5 12 L10 15.5 Z", u"", 0},
    {u"book",
     u"M5 4.5 A1.5 1.5 0 0 1 6.5 3 H19 V18 H6.5 A1.5 1.5 0 0 0 5 19.5 Z M5 19.5 A1.5 1.5 0 0 0 6.5 21 H19 "
     u"V18 M9 7.5 H15",
     u"", 0},
    // the home screen: the filled sun of an Asr sky, a swap of reciters, an arrow out to the
    // reader and a clock face
    {u"sunFilled",
     u"M12 2.5 V4.5 M12 19.5 V21.5 M2.5 12 H4.5 M19.5 12 H21.5 M5.3 5.3 L6.7 6.7 M17.3 17.3 L18.7 18.7 M5.3 "
     u"18.7 L6.7 17.3 M17.3 6.7 L18.7 5.3",
     u"M12 7 A5 5 0 1 0 12 17 A5 5 0 1 0 12 7 Z", 0},
    {u"swap", u"M4 8 H19 M15 4 L19 8 L15 12 M20 16 H5 M9 12 L5 16 L9 20", u"", 0},
    {u"arrowUpRight", u"M7 17 L17 7 M9 7 H17 V15", u"", 0},
    {u"clock", u"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M12 7 V12 L15.5 14", u"", 0},
    // the quick actions and the donation sheet: a heart, a shield, a chain link and a hand
    // holding a heart
    {u"heart",
     u"M12 20 C12 20 3.5 14.8 3.5 9.2 A4.4 4.4 0 0 1 12 6.8 A4.4 4.4 0 0 1 20.5 9.2 C20.5 14.8 12 20 12 20 Z",
     u"", 0},
    {u"shield",
     u"M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.6 12 21 C7.7 19.6 4.5 16 4.5 11.5 V6 Z M8.8 12 L11 14.2 L15.4 "
     u"9.8",
     u"", 0},
    {u"link",
     u"M10 14 L14 10 M8.6 11 L6.4 13.2 A3.2 3.2 0 0 0 10.8 17.6 L13 15.4 M11 8.6 L13.2 6.4 A3.2 3.2 0 0 1 "
     u"17.6 10.8 L15.4 13",
     u"", 0},
    {u"handHeart",
     u"M2.5 14 H6 L10 15.5 H13.5 A1.5 1.5 0 0 1 13.5 18.5 H9.5 M13.8 18 L18.8 15.6 A1.6 1.6 0 0 1 20.8 17.8 "
     u"L15 21 H6 L2.5 19.5",
     u"M14.4 3.5 C13.4 3.5 12.8 4.2 12.5 4.7 C12.2 4.2 11.6 3.5 10.6 3.5 A2.4 2.4 0 0 0 8.2 5.9 C8.2 8.6 "
     u"12.5 11 12.5 11 C12.5 11 16.8 8.6 16.8 5.9 A2.4 2.4 0 0 0 14.4 3.5 Z",
     0},
};

// A table entry after parsing. Painter paths share their data until changed, so handing out copies
// is cheap.
struct Glyph {
    QPainterPath strokes;
    QPainterPath fills;
    double dx = 0;
};

// The glyph `name`, its paths read on its first use: a screen draws only a few of the table's.
// Pictures are drawn on each window's render thread.
std::optional<Glyph> glyph(const QString &name) {
    static QMutex lock;
    static QHash<QString, Glyph> read;
    // Held through the parsing as well, so two render threads that ask for the same new name do
    // not both parse it, and neither sees the hash while it grows. The result is copied out before
    // the lock is let go.
    const QMutexLocker locker(&lock);
    if (const auto found = read.constFind(name); found != read.cend())
        return *found;
    for (const GlyphSource &source : kGlyphs)
        if (name == QStringView(source.name))
            return *read.insert(name, {pathFromSvg(source.strokes), pathFromSvg(source.fills), source.dx});
    return std::nullopt;
}

// A cursor over path text it does not own, so the text must outlive it. Each read skips spaces and
// commas first and, separators aside, moves on only when it succeeds, so a failed read leaves the
// cursor at the offending character.
class SvgReader {
public:
    explicit SvgReader(QStringView data) : m_data(data) {}

    bool atEnd() {
        skipSeparators();
        return m_at >= m_data.size();
    }
    // Looks without taking, so the caller can tell repeated numbers from a new command letter.
    bool nextIsNumber() {
        skipSeparators();
        return m_at < m_data.size() && (m_data[m_at].isDigit() || m_data[m_at] == u'.' ||
                                        m_data[m_at] == u'-' || m_data[m_at] == u'+');
    }
    std::optional<QChar> command() {
        skipSeparators();
        if (m_at >= m_data.size() || !m_data[m_at].isLetter())
            return std::nullopt;
        return m_data[m_at++];
    }
    // Reads an optional sign and then one run of digits and dots. A second sign ends the run, so
    // 10-5 gives 10 and -5, while 1.5.5 is one run and is refused. Exponents are not read.
    std::optional<double> number() {
        skipSeparators();
        qsizetype end = m_at;
        if (end < m_data.size() && (m_data[end] == u'-' || m_data[end] == u'+'))
            ++end;
        while (end < m_data.size() && (m_data[end].isDigit() || m_data[end] == u'.'))
            ++end;
        bool ok = false;
        const double value = m_data.sliced(m_at, end - m_at).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        m_at = end;
        return value;
    }
    // An arc's flag: one digit, 0 or 1, which may stand right against the next number.
    std::optional<bool> flag() {
        skipSeparators();
        if (m_at >= m_data.size() || (m_data[m_at] != u'0' && m_data[m_at] != u'1'))
            return std::nullopt;
        // Only one character is taken: 1012 3 after the rotation is flag 1, flag 0 and the point
        // 12,3, where number would have swallowed 1012.
        return m_data[m_at++] == u'1';
    }

private:
    void skipSeparators() {
        while (m_at < m_data.size() && (m_data[m_at].isSpace() || m_data[m_at] == u','))
            ++m_at;
    }

    QStringView m_data;
    qsizetype m_at = 0;
};

// An elliptical arc from the path's current point to `to`, as cubic curves of at most a quarter
// turn each, from its endpoint form as SVG gives it.
void arcTo(QPainterPath &path, double rx, double ry, double rotationDegrees, bool large, bool sweep,
           QPointF to) {
    const QPointF from = path.currentPosition();
    rx = std::abs(rx);
    ry = std::abs(ry);
    // An arc that ends where it starts draws nothing, so a full circle has to be written as two
    // arcs, as the table does with 12 3 to 12 21 and back.
    if (from == to)
        return;
    // A flat ellipse becomes a straight line, which also keeps zero out of the divisions below.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = qDegreesToRadians(rotationDegrees);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // The endpoints' half difference in the ellipse's own axes.
    const double hx = (from.x() - to.x()) / 2, hy = (from.y() - to.y()) / 2;
    // Turning by minus phi lines the ellipse up with the axes, and the midpoint of the two ends
    // becomes the origin, so the ends are at x1,y1 and -x1,-y1.
    const double x1 = cosPhi * hx + sinPhi * hy, y1 = -sinPhi * hx + cosPhi * hy;
    // Radii too small to reach are scaled up until they just do.
    const double reach = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // For ends 10 apart and radii of 3, x1 is 5 in size, reach is 25/9, and both radii grow by 5/3
    // to 5. Scaling both alike keeps the ellipse's shape.
    if (reach > 1) {
        rx *= std::sqrt(reach);
        ry *= std::sqrt(reach);
    }
    // The centre's distance from the midpoint, as a factor. Going from 0,0 to 6,0 with radii 5
    // gives num 400 and den 225, so k is 4/3. den is not zero, since the two ends differ.
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After scaling, num should be 0 but rounding can put it just below, and the square root would
    // then give NaN.
    double k = std::sqrt(std::max(0.0, num / den));
    // Two ellipses of these radii pass through both ends, one on each side of the line between
    // them; the flags pick one. In the example, large 0 and sweep 1 keep k positive and put the
    // centre at 3,4.
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2;
    auto angle = [](double ux, double uy) { return std::atan2(uy, ux); };
    // Dividing by the radii maps the ellipse to a unit circle, so atan2 gives the parameter that
    // onEllipse takes rather than the true angle.
    const double start = angle((x1 - cx1) / rx, (y1 - cy1) / ry);
    double turn = angle((-x1 - cx1) / rx, (-y1 - cy1) / ry) - start;
    // The difference may name the wrong way round, so a full turn is added or taken off. The
    // circle's first half, 12 3 to 12 21 with sweep 0, measures +180 degrees and becomes -180,
    // which runs it down the left side.
    if (sweep && turn < 0)
        turn += 2 * M_PI;
    else if (!sweep && turn > 0)
        turn -= 2 * M_PI;
    // The small amount taken off keeps rounding from adding a piece: a half circle gives 2, not 3.
    // At least one piece is made, so that the path reaches its end.
    const int pieces = std::max(1, int(std::ceil(std::abs(turn) / (M_PI / 2) - 1e-9)));
    const double step = turn / pieces;
    // The handle length that makes a cubic follow a circular arc; for a quarter turn it is about
    // 0.552 of the radius. It has the sign of step, so it points the way the arc runs.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double t, double along) {
        // The point at angle t, moved `along` its tangent.
        const double ex = rx * (std::cos(t) - along * std::sin(t));
        const double ey = ry * (std::sin(t) + along * std::cos(t));
        return QPointF(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
    };
    for (int i = 0; i < pieces; ++i) {
        const double t0 = start + i * step, t1 = t0 + step;
        // The last piece ends on the given point itself, so rounding leaves no gap before the next
        // command.
        const QPointF end = i + 1 == pieces ? to : onEllipse(t1, 0);
        path.cubicTo(onEllipse(t0, handle), onEllipse(t1, -handle), end);
    }
}

} // namespace

// Understands the absolute commands M, L, H, V, C, A and Z. It is all or nothing: any error gives
// an empty path, not the part read so far, and sets ok to false. Without ok a caller sees an error
// only as an empty path, which is how a bad table entry would show.
QPainterPath pathFromSvg(QStringView data, bool *ok) {
    QPainterPath path;
    SvgReader reader(data);
    auto fail = [&] {
        if (ok)
            *ok = false;
        return QPainterPath();
    };
    auto point = [&]() -> std::optional<QPointF> {
        const auto x = reader.number();
        const auto y = x ? reader.number() : std::nullopt;
        if (!y)
            return std::nullopt;
        return QPointF(*x, *y);
    };
    // Null until the first letter, so text that starts with a number is refused.
    QChar command;
    while (!reader.atEnd()) {
        // A command's numbers may repeat without the letter; after a move they draw lines.
        if (!reader.nextIsNumber()) {
            const auto next = reader.command();
            if (!next)
                return fail();
            command = *next;
        } else if (command == u'M') {
            // M1 2 3 4 moves to 1,2 and draws to 3,4. The stored command changes, so later pairs
            // draw lines as well.
            command = u'L';
        } else if (command.isNull() || command == u'Z') {
            // Z takes no numbers: repeating it would never move the reader on, and the loop would
            // not end.
            return fail();
        }
        switch (command.unicode()) {
        case u'M':
        case u'L': {
            const auto to = point();
            if (!to)
                return fail();
            if (command == u'M')
                path.moveTo(*to);
            else
                path.lineTo(*to);
            break;
        }
        case u'H':
        case u'V': {
            const auto along = reader.number();
            if (!along)
                return fail();
            // The coordinate not given stays: from 5.5,9 the home icon's V20.5 H10 goes to
            // 5.5,20.5 and then 10,20.5.
            const QPointF at = path.currentPosition();
            path.lineTo(command == u'H' ? QPointF(*along, at.y()) : QPointF(at.x(), *along));
            break;
        }
        case u'C': {
            // Each part is read only if the one before was there, so testing the last is enough.
            const auto c1 = point();
            const auto c2 = c1 ? point() : std::nullopt;
            const auto to = c2 ? point() : std::nullopt;
            if (!to)
                return fail();
            path.cubicTo(*c1, *c2, *to);
            break;
        }
        case u'A': {
            const auto rx = reader.number();
            const auto ry = rx ? reader.number() : std::nullopt;
            const auto rotation = ry ? reader.number() : std::nullopt;
            const auto large = rotation ? reader.flag() : std::nullopt;
            const auto sweep = large ? reader.flag() : std::nullopt;
            const auto to = sweep ? point() : std::nullopt;
            if (!to)
                return fail();
            arcTo(path, *rx, *ry, *rotation, *large, *sweep, *to);
            break;
        }
        case u'Z':
            path.closeSubpath();
            break;
        default:
            return fail();
        }
    }
    if (ok)
        *ok = true;
    return path;
}

void IconGlyph::setName(const QString &name) {
    if (setPicturePart(m_name, name))
        Q_EMIT nameChanged();
}

void IconGlyph::setColor(const QColor &color) {
    if (setPicturePart(m_color, color))
        Q_EMIT colorChanged();
}

// In grid units: a width of 2 is 2 pixels in a 24 pixel picture and 4 in one of 48.
void IconGlyph::setStrokeWidth(qreal width) {
    if (setPicturePart(m_strokeWidth, width))
        Q_EMIT strokeWidthChanged();
}

QStringList IconGlyph::names() {
    QStringList names;
    for (const GlyphSource &source : kGlyphs)
        names.append(QString::fromUtf16(source.name));
    return names;
}

// Works from its arguments alone. An unknown name or a size of 0 or less gives a null image.
QImage IconGlyph::draw(const QString &name, int pixels, const QColor &color, qreal strokeWidth) {
    const std::optional<Glyph> found = glyph(name);
    if (!found || pixels <= 0)
        return {};
    return paintPicture(QSize(pixels, pixels), 1, [&](QPainter &painter) {
        const qreal unit = pixels / 24.0;
        painter.scale(unit, unit);
        // Moved after the scaling, so dx counts in grid units: the play icon's 1.4 is 2.8 pixels
        // at 48.
        painter.translate(found->dx, 0);
        if (!found->fills.isEmpty())
            painter.fillPath(found->fills, color);
        // Qt draws a pen of width 0 as a one pixel line, so no stroke has to mean no call.
        if (!found->strokes.isEmpty() && strokeWidth > 0)
            painter.strokePath(found->strokes,
                               QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}

// Only the width counts, as the picture is square. The device ratio goes unused, since the pen
// grows with the grid.
QImage IconGlyph::makePicture(QSize pixels, qreal) const {
    return draw(m_name, pixels.width(), m_color, m_strokeWidth);
}

void BusyRing::setColor(const QColor &color) {
    if (setPicturePart(m_color, color))
        Q_EMIT colorChanged();
}

void BusyRing::setStrokeWidth(qreal width) {
    if (setPicturePart(m_strokeWidth, width))
        Q_EMIT strokeWidthChanged();
}

// Draws three quarters of a ring: from twelve o'clock clockwise to nine, leaving the upper left
// quarter open. Here the stroke width is in pixels, as no grid is scaled.
QImage BusyRing::draw(int pixels, const QColor &color, qreal strokeWidth) {
    if (pixels <= 0 || strokeWidth <= 0)
        return {};
    return paintPicture(QSize(pixels, pixels), 1, [&](QPainter &painter) {
        painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
        // A pen paints half its width to either side of the line. At 24 pixels and a stroke of 3
        // the arc's square is 21 wide from 1.5, and the ring just touches the edges.
        const qreal inset = strokeWidth / 2;
        // Qt's angles turn anticlockwise from three o'clock, in sixteenths of a degree.
        painter.drawArc(QRectF(inset, inset, pixels - strokeWidth, pixels - strokeWidth), 90 * 16, -270 * 16);
    });
}

// The stroke width is scaled here, unlike the icon's: 2 at a ratio of 1.5 becomes 3 pixels.
QImage BusyRing::makePicture(QSize pixels, qreal devicePixelRatio) const {
    return draw(pixels.width(), m_color, m_strokeWidth * devicePixelRatio);
}

} // namespace vorlan
