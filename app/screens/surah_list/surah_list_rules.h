#pragma once

#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/providers/surah_list_choices.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorlan {

// The surahs the list shows, in the list's order: the search, then the revelation filter, then the
// juz. The search matches the English name and meaning with the text as typed (spaces kept), and
// the number with the text trimmed.
QList<Surah> visibleSurahs(const QList<Surah> &surahs, const QString &search, SurahFilter filter,
                           std::optional<int> juz);

} // namespace vorlan
