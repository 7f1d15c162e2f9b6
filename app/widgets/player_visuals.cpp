/*
 * Picks a play control's icon name; busy wins over the playing state.
 */
#include "app/widgets/player_visuals.h"

namespace vorlan {

QString playPauseIconFor(bool busy, bool playing) {
    if (busy)
        return QStringLiteral("spinner");
    return playing ? QStringLiteral("pause") : QStringLiteral("play");
}

} // namespace vorlan
