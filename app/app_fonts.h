#pragma once

namespace vorlan {

inline constexpr char kAppFontFamily[] = "DMSans";
inline constexpr char kScheherazadeFontFamily[] = "ScheherazadeNew";

// Registers the bundled fonts and makes "DMSans" and "ScheherazadeNew" name them; "DMSans" draws
// Bengali and Devanagari letters with the system's Noto faces. Safe to call more than once;
// answers whether every bundled font loaded. The host calls it before it makes the window, so that
// the first layout already uses them.
bool registerAppFonts();

} // namespace vorlan
