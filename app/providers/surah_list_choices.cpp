/*
 * Each setter stores a value and emits its signal only when the value differs, so writing the same
 * value back cannot start a loop.
 */
#include "app/providers/surah_list_choices.h"

namespace vorlan {

void SurahSearchState::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void SurahFilterState::setFilter(SurahFilter filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

void SurahJuzState::setJuz(std::optional<int> juz) {
    if (juz == m_juz)
        return;
    m_juz = juz;
    Q_EMIT juzChanged();
}

} // namespace vorlan
