/*
 * Follows the player to the verse being recited and picks the words of it to show, with the
 * current one marked. Changes of the item, the timeline, the preview or the data entry all run
 * refresh(), which derives the whole view afresh and hands it to setView(). That compares it with
 * the last one, emits only for a visible difference, and keeps the outgoing words when the window
 * moves within a verse. A separate helper measures how far a word's ink reaches beyond its
 * advance.
 */
#include "app/widgets/player_aya_spotlight.h"

#include "app/app_fonts.h"
#include "app/providers/player_provider.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace vorlan {

QString spotlightFontFamily() {
    return scheherazadeFamily();
}

PlayerAyaSpotlightState::PlayerAyaSpotlightState(QObject *parent) : QObject(parent) {}

// Lays the word out on one line and takes the furthest ink of its glyphs on each side. With an
// advance of 50 and ink from -1.4 to 52.3, left is 2 and right is 3. Ink that stays within the
// advance gives 0, as does a word without a valid line.
QVariantMap PlayerAyaSpotlightState::inkOverhang(const QString &word, qreal pixelSize, bool bold) const {
    QFont font(spotlightFontFamily());
    // QFont takes only pixel sizes above zero, so a size such as 0.3 is raised to 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    QTextLayout layout(word, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    qreal left = 0;
    qreal right = 0;
    if (line.isValid()) {
        const qreal advance = line.naturalTextWidth();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> places = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
                const QRectF ink = raw.boundingRect(glyphs[i]).translated(places[i]);
                // Glyphs without ink, such as a space, must not count towards the reach.
                if (ink.isEmpty())
                    continue;
                left = std::max(left, -ink.left());
                right = std::max(right, ink.right() - advance);
            }
        }
    }
    // Rounded up, so that the room given is not a fraction short of the ink.
    return {{QStringLiteral("left"), std::ceil(left)}, {QStringLiteral("right"), std::ceil(right)}};
}

void PlayerAyaSpotlightState::setPlayer(PlayerNotifier *player) {
    if (m_player == player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    // The verse follows the item and the timeline only.
    if (player) {
        using P = PlayerNotifier;
        for (auto fact : {&P::nowPlayingChanged, &P::positionChanged, &P::durationChanged})
            connect(player, fact, this, &PlayerAyaSpotlightState::refresh);
    }
    Q_EMIT playerChanged();
    refresh();
}

void PlayerAyaSpotlightState::setPreviewProgress(std::optional<double> progress) {
    if (m_preview == progress)
        return;
    m_preview = progress;
    Q_EMIT previewProgressChanged();
    refresh();
}

// An invalid, null or non-numeric value ends the preview, while 0 is a number and stays a preview.
void PlayerAyaSpotlightState::setPreviewProgressValue(const QVariant &value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    setPreviewProgress(value.isValid() && !value.isNull() && ok ? std::optional<double>(number)
                                                                : std::nullopt);
}

void PlayerAyaSpotlightState::setFamily(PlayerSpotlightDataFamily *family) {
    m_family = family;
    // Without this, refresh() would keep the old family's entry for as long as the item stayed the
    // same.
    m_key.reset();
    refresh();
}

PlayerSpotlightDataFamily &PlayerAyaSpotlightState::family() const {
    return m_family ? *m_family : playerSpotlightDataProvider();
}

// `end` is exclusive: a start of 4 and an end of 9 give the five words 4 to 8. With the whole text
// shown, the range is not used.
QStringList PlayerAyaSpotlightState::windowWords() const {
    if (m_window.wholeText)
        return m_window.words;
    return m_window.words.mid(m_window.start, m_window.end - m_window.start);
}

// Counts from the window's first word, to match windowWords(): current 6 in a window from 4 gives
// 2. The whole text has no current word, hence -1.
int PlayerAyaSpotlightState::currentWordOffset() const {
    return m_window.wholeText ? -1 : m_window.current - m_window.start;
}

QString PlayerAyaSpotlightState::windowIdentity() const {
    return m_kind == Kind::Verse ? m_window.identity() : QString();
}

void PlayerAyaSpotlightState::refresh() {
    const PlayerState *state = m_player ? &m_player->state() : nullptr;
    const std::optional<NowPlaying> item = state ? state->nowPlaying() : std::nullopt;
    // A library track has no verses, and a whole-surah recording without verse playback has no
    // verse to follow.
    if (!item || item->isExternalSource() ||
        (item->isFullSurahMode() && !item->reciter().supportsVersePlayback())) {
        // Dropped so that a result arriving late for the old item causes no refresh.
        disconnect(m_entryConnection);
        m_entry = nullptr;
        m_key.reset();
        setView(Kind::Hidden, {}, {});
        return;
    }

    const PlayerSpotlightKey key{item->surah().id(), item->reciter().id(), item->isFullSurahMode()};
    // Position changes come through here with the key unchanged and reuse the entry. A new one is
    // fetched only for another surah, reciter or mode, or when the entry is gone.
    if (!m_key || *m_key != key || !m_entry) {
        disconnect(m_entryConnection);
        m_key = key;
        m_entry = family().entry(key);
        m_entryConnection =
            connect(m_entry, &AsyncValueBase::changed, this, &PlayerAyaSpotlightState::refresh);
    }
    if (m_entry->loading()) {
        setView(Kind::Loading, {}, {});
        return;
    }
    const PlayerSpotlightData *data = m_entry->value();
    // Loading has ended without a value, so there is nothing to follow.
    if (!data) {
        setView(Kind::Hidden, {}, {});
        return;
    }

    SpotlightMoment moment;
    moment.fullSurahMode = item->isFullSurahMode();
    moment.loadedVerseNumber = item->verseNumber();
    moment.positionMs = state->positionMs();
    moment.durationMs = state->durationMs();
    moment.previewProgress = m_preview;
    moment.stripBismillah =
        shouldStripOpeningBismillah(item->isFullSurahMode(), item->reciter().id(), item->surah().id());
    const SpotlightView view = spotlightViewFor(*data, moment);
    switch (view.kind) {
    case SpotlightView::Kind::Hidden:
        setView(Kind::Hidden, view, {});
        break;
    case SpotlightView::Kind::BeforeFirstVerse:
        setView(Kind::BeforeFirstVerse, view, {});
        break;
    case SpotlightView::Kind::Verse:
        // Only a verse has a word window; the other kinds pass an empty one.
        setView(Kind::Verse, view, spotlightWordWindow(view.text, view.progressInVerse));
        break;
    }
}

void PlayerAyaSpotlightState::setView(Kind kind, SpotlightView view, SpotlightWordWindow window) {
    const bool wasVerse = m_kind == Kind::Verse;
    const bool sameVerse =
        wasVerse && kind == Kind::Verse && m_view.verse == view.verse && m_view.text == view.text;
    // Read before the members below are overwritten, as it depends on the current kind and window.
    const QString oldIdentity = windowIdentity();
    const bool changed = kind != m_kind || view.verse != m_view.verse || view.text != m_view.text ||
                         window.words != m_window.words || window.start != m_window.start ||
                         window.end != m_window.end || window.current != m_window.current ||
                         window.wholeText != m_window.wholeText;
    m_kind = kind;
    m_view = std::move(view);
    m_window = std::move(window);
    // The view is stored even so, because its progress within the verse can differ without
    // counting as a change.
    if (!changed)
        return;
    if (m_kind == Kind::Verse && (!sameVerse || oldIdentity != windowIdentity())) {
        // The old words are kept only when the window moves inside one verse. A new verse, the
        // whole text or a first showing starts with none.
        const bool fades = sameVerse && !m_window.wholeText && !m_shownWords.isEmpty();
        m_previousWords = fades ? m_shownWords : QStringList();
        m_previousOffset = fades ? m_shownOffset : -1;
        m_shownWords = windowWords();
        m_shownOffset = currentWordOffset();
        Q_EMIT viewChanged();
        // Sent after the previous and shown words are both set, so slots read a matching pair. The
        // argument is true when the verse stayed and only its window moved.
        Q_EMIT wordWindowChanged(sameVerse);
        return;
    }
    // Reached when just the current word moved within the window, or when the new kind is not a
    // verse.
    Q_EMIT viewChanged();
}

} // namespace vorlan
