#pragma once

#include "app/player_palette.h"

#include <QString>

namespace vorlan {

// The icon of a play/pause control: a turning ring while loading or buffering, else the action
// a press would take.
QString playPauseIconFor(bool busy, bool playing);

} // namespace vorlan
