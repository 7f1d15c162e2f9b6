#pragma once

#include <QIcon>
#include <QMap>
#include <QString>

namespace vorlan::host {

// One picture drawn at several sizes, a file for each size (in pixels, square), read only when a
// size is asked for: every size is on offer to the window manager, yet the icon holds none of
// them decoded, and no image format plug-in is loaded before a picture is read. A size without
// its own file is drawn from the smallest larger one, or else from the largest.
QIcon iconFromSizedFiles(const QMap<int, QString> &files);

} // namespace vorlan::host
