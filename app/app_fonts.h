#pragma once

#include <QString>

class QQuickWindow;

namespace vorlan {

inline constexpr char kAppFontFamily[] = "DMSans";
inline constexpr char kScheherazadeFontFamily[] = "ScheherazadeNew";
// The home screen's cards.
inline constexpr char kCardFontFamily[] = "PlusJakartaSans";
// From the system's fonts-hosny-amiri.
inline constexpr char kAmiriFontFamily[] = "Amiri";
// From the system's fonts-noto-color-emoji: flags and the microphone. Named, not found behind
// the default face: that search matches the system's fonts one by one until one has the glyph.
inline constexpr char kEmojiFontFamily[] = "Noto Color Emoji";

// The family the "DMSans" files register, the alias itself until they are. Fixed English texts,
// which never need the other scripts' faces behind the alias, name it directly and spare
// the failed look-up of the alias.
QString latinFontFamily();

// Adds the face of a resource file to the font database; answers its id, -1 when it did not load.
int addFontFromResource(const QString &path);

// The family the bundled Scheherazade New registers as, once the app's fonts are registered: the
// reader's Scheherazade scripts and the verse spotlight draw with it.
QString scheherazadeFamily();

// Registers the bundled fonts and makes "DMSans" and "ScheherazadeNew" name them; "DMSans" draws
// Bengali, Devanagari and Arabic-script letters with the system's Noto faces. Safe to call more
// than once (the faces are registered once); answers whether every bundled font loaded. The app
// registers them all before it makes its first text: each face registered later would lay out
// again every text already made.
bool registerAppFonts();

// Adds the bundled faces, and reads the system's fonts, on a thread of its own while the services
// are made; the next registerAppFonts() waits for it and completes the work. Call it after the
// application object is made, and registerAppFonts() before it goes.
// Qt tells every window of each face added, and a window told drops every font at its next frame
// and lays all its texts out again. `window`, made already, is told of none until
// registerAppFonts() has waited for them all: it lays out no text before then.
void startAppFonts(QQuickWindow *window = nullptr);

} // namespace vorlan
