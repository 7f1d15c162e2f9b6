#pragma once

#include "app/core/async_value_family.h"
#include "app/models/rows_model.h"
#include "app/providers/player_provider.h"
#include "app/screens/player/offline_save_button.h"
#include "app/widgets/player_visuals.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <array>
#include <optional>

namespace vorlan {

class AppRouter;

// The verses of the loaded item as the queue's rows: number, title, subtitle, detail, current
// and tappable. A library track is one row that cannot be tapped. A new item with the same
// verses changes only the rows whose `current` differs, so that a move to another verse touches
// two rows; another list resets the model.
class PlayerQueueModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // LabelRole: what a screen reader says of the row, the surah first.
    enum Role {
        NumberRole = Qt::UserRole,
        TitleRole,
        SubtitleRole,
        DetailRole,
        LabelRole,
        CurrentRole,
        TappableRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setItem(const std::optional<NowPlaying> &item);
    int count() const { return rowCount(); }
    Q_INVOKABLE QVariantMap get(int row) const;
    // Every row by role name, for checks.
    QList<QVariantMap> rows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    int currentRow() const;

    std::optional<NowPlaying> m_item;
};

// The jump chips: one per verse of the surah (number, selected) while verse mode is shown, none
// otherwise. Another verse changes the two chips concerned.
class PlayerJumpChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NumberRole = Qt::UserRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    // `count` chips, with the chip of `selected` (a verse number, 0 for none) marked.
    void setChips(int count, qint64 selected);
    int count() const { return m_count; }
    Q_INVOKABLE QVariantMap get(int row) const;
    QList<QVariantMap> rows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    int m_count = 0;
    qint64 m_selected = 0;
};

// The speeds offered, in their order.
inline constexpr std::array<double, 4> kPlayerSpeedChoices{0.75, 1.0, 1.25, 1.5};
// Two decimals without trailing zeros or point, then "x": 0.75x, 1x, 1.25x, 1.5x.
QString playerSpeedLabel(double speed);
bool playerSpeedSelected(double speed, double choice);
// "Buffering", "Loading", "Playing" or "Paused", in that priority.
QString playerStatusText(const PlayerState &state);

inline const QString kVersePlaybackUnavailable =
    QStringLiteral("Verse-by-verse playback is not available for this reciter yet.");

// The player screen's own labels, in the fixed English of the player.
struct PlayerScreenTexts {
    Q_GADGET
    QML_VALUE_TYPE(playerScreenTexts)
    Q_PROPERTY(QString noAudio MEMBER noAudio CONSTANT)
    Q_PROPERTY(QString goBack MEMBER goBack CONSTANT)
    Q_PROPERTY(QString collapse MEMBER collapse CONSTANT)
    Q_PROPERTY(QString nowPlaying MEMBER nowPlaying CONSTANT)
    Q_PROPERTY(QString options MEMBER options CONSTANT)
    Q_PROPERTY(QString timeline MEMBER timeline CONSTANT)
    Q_PROPERTY(QString repeatVerse MEMBER repeatVerse CONSTANT)
    Q_PROPERTY(QString previousTrack MEMBER previousTrack CONSTANT)
    Q_PROPERTY(QString nextTrack MEMBER nextTrack CONSTANT)
    Q_PROPERTY(QString changeRepeatMode MEMBER changeRepeatMode CONSTANT)
    Q_PROPERTY(QString queue MEMBER queue CONSTANT)
    Q_PROPERTY(QString playbackSpeed MEMBER playbackSpeed CONSTANT)
    Q_PROPERTY(QString jumpToAyah MEMBER jumpToAyah CONSTANT)
    Q_PROPERTY(QString thisPhone MEMBER thisPhone CONSTANT)
    Q_PROPERTY(QString thisDevice MEMBER thisDevice CONSTANT)
    Q_PROPERTY(QString restartFromBeginning MEMBER restartFromBeginning CONSTANT)
    Q_PROPERTY(QString closePlayer MEMBER closePlayer CONSTANT)
public:
    QString noAudio = QStringLiteral("No audio loaded");
    QString goBack = QStringLiteral("Go Back");
    QString collapse = QStringLiteral("Collapse player");
    QString nowPlaying = QStringLiteral("Now Playing");
    QString options = QStringLiteral("Player options");
    QString timeline = QStringLiteral("Timeline");
    QString repeatVerse = QStringLiteral("Repeat verse");
    QString previousTrack = QStringLiteral("Previous track");
    QString nextTrack = QStringLiteral("Next track");
    QString changeRepeatMode = QStringLiteral("Change repeat mode");
    QString queue = QStringLiteral("Queue");
    QString playbackSpeed = QStringLiteral("Playback speed");
    QString jumpToAyah = QStringLiteral("Jump to ayah");
    QString thisPhone = QStringLiteral("This phone");
    QString thisDevice = QStringLiteral("This device");
    QString restartFromBeginning = QStringLiteral("Restart from beginning");
    QString closePlayer = QStringLiteral("Close player");
};

// Everything the player screen shows and does, worked out from the player's state; the screen
// only draws it. Apart from the slider's drag preview it keeps no playback state of its own.
class PlayerScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::PlayerNotifier *player READ player WRITE setPlayer NOTIFY playerChanged)
    // The app's router unless one is given.
    Q_PROPERTY(vorlan::AppRouter *router READ router WRITE setRouter NOTIFY routerChanged)

    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    Q_PROPERTY(bool isExternalSource READ isExternalSource NOTIFY itemChanged)
    Q_PROPERTY(bool isFullSurahMode READ isFullSurahMode NOTIFY itemChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY statusChanged)
    // Loading or buffering.
    Q_PROPERTY(bool busy READ busy NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)

    // The hero card.
    Q_PROPERTY(QString surahName READ surahName NOTIFY itemChanged)
    // "" when it is not shown.
    Q_PROPERTY(QString arabicName READ arabicName NOTIFY itemChanged)
    Q_PROPERTY(QString reciterName READ reciterName NOTIFY itemChanged)
    Q_PROPERTY(QString modeText READ modeText NOTIFY itemChanged)
    Q_PROPERTY(QString trackText READ trackText NOTIFY itemChanged)
    Q_PROPERTY(QString revelationText READ revelationText NOTIFY itemChanged)
    Q_PROPERTY(vorlan::PlayerVisualPalette heroPalette READ heroPalette NOTIFY itemChanged)
    Q_PROPERTY(QString statusPillIcon READ statusPillIcon NOTIFY statusChanged)
    Q_PROPERTY(QString trackPillIcon READ trackPillIcon NOTIFY itemChanged)

    // The spotlight and the mode switch chip.
    Q_PROPERTY(bool showSpotlight READ showSpotlight NOTIFY itemChanged)
    Q_PROPERTY(QString modeChipText READ modeChipText NOTIFY itemChanged)
    Q_PROPERTY(QString modeChipIcon READ modeChipIcon NOTIFY itemChanged)

    // The timeline.
    Q_PROPERTY(bool sliderEnabled READ sliderEnabled NOTIFY sliderEnabledChanged)
    Q_PROPERTY(QVariant previewProgress READ previewProgressValue NOTIFY previewChanged)
    Q_PROPERTY(double effectiveProgress READ effectiveProgress NOTIFY progressChanged)
    // What the slider shows: the drag preview, else the progress at the clock's whole second, so
    // that the slider moves when the clock does and not at every position report.
    Q_PROPERTY(double sliderProgress READ sliderProgress NOTIFY sliderProgressChanged)
    Q_PROPERTY(double bufferedProgress READ bufferedProgress NOTIFY bufferedProgressChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY timesChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY timesChanged)

    // The controls.
    Q_PROPERTY(bool showVerseToggles READ showVerseToggles NOTIFY itemChanged)
    Q_PROPERTY(bool repeatVerseActive READ repeatVerseActive NOTIFY controlsChanged)
    Q_PROPERTY(bool canSkipBackward READ canSkipBackward NOTIFY controlsChanged)
    Q_PROPERTY(bool canSkipForward READ canSkipForward NOTIFY controlsChanged)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY statusChanged)
    // "spinner", "pause" or "play".
    Q_PROPERTY(QString playPauseIcon READ playPauseIcon NOTIFY statusChanged)
    // "repeat" or "repeatOne".
    Q_PROPERTY(QString loopIcon READ loopIcon NOTIFY controlsChanged)
    Q_PROPERTY(bool loopActive READ loopActive NOTIFY controlsChanged)

    // Rows: queue (number, title, subtitle, detail, current, tappable), speed chips (label, value,
    // selected) and jump chips (number, selected).
    Q_PROPERTY(vorlan::PlayerQueueModel *queue READ queue CONSTANT)
    Q_PROPERTY(vorlan::RowsModel *speedChips READ speedChips CONSTANT)
    Q_PROPERTY(vorlan::PlayerJumpChipsModel *jumpChips READ jumpChips CONSTANT)
    Q_PROPERTY(QString speedCardNote READ speedCardNote NOTIFY itemChanged)
    Q_PROPERTY(bool showJumpCard READ showJumpCard NOTIFY itemChanged)
    Q_PROPERTY(bool showError READ showError NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(vorlan::PlayerScreenTexts texts READ texts CONSTANT)
public:
    explicit PlayerScreenState(QObject *parent = nullptr);

    static PlayerScreenTexts texts() { return {}; }

    PlayerNotifier *player() const { return m_player; }
    void setPlayer(PlayerNotifier *player);
    AppRouter *router() const;
    void setRouter(AppRouter *router);

    bool hasItem() const;
    bool isExternalSource() const;
    bool isFullSurahMode() const;
    bool isPlaying() const;
    bool busy() const;
    QString statusText() const;

    QString surahName() const;
    QString arabicName() const;
    QString reciterName() const;
    QString modeText() const;
    QString trackText() const;
    QString revelationText() const;
    PlayerVisualPalette heroPalette() const;
    QString statusPillIcon() const;
    QString trackPillIcon() const;

    bool showSpotlight() const { return hasItem() && !isExternalSource(); }
    QString modeChipText() const;
    QString modeChipIcon() const;

    bool sliderEnabled() const;
    const std::optional<double> &previewProgress() const { return m_preview; }
    QVariant previewProgressValue() const { return m_preview ? QVariant(*m_preview) : QVariant(); }
    double effectiveProgress() const;
    double sliderProgress() const;
    qint64 previewPositionMs() const;
    double bufferedProgress() const;
    QString elapsedText() const;
    QString durationText() const;

    bool showVerseToggles() const { return hasItem() && !isExternalSource(); }
    bool repeatVerseActive() const;
    bool canSkipBackward() const;
    bool canSkipForward() const;
    QString playPauseLabel() const;
    QString playPauseIcon() const;
    QString loopIcon() const;
    bool loopActive() const;

    PlayerQueueModel *queue() const { return m_queue; }
    RowsModel *speedChips() const { return m_speedChips; }
    PlayerJumpChipsModel *jumpChips() const { return m_jumpChips; }
    QString speedCardNote() const;
    bool showJumpCard() const { return hasItem() && !isExternalSource() && !isFullSurahMode(); }
    bool showError() const { return !errorText().isEmpty(); }
    QString errorText() const;
    // The error to show: none when it is absent or only blanks.
    static QString errorTextFor(const PlayerState &state);

    // "Collapse player" and "Go Back": back, or home when nothing lies below the player.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void restartFromBeginning();
    // Resets the player without waiting for it, then leaves the screen.
    Q_INVOKABLE void closePlayer();

    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void toggleRepeatVerse();
    Q_INVOKABLE void cycleLoopMode();

    // The slider: a drag shows its position everywhere and seeks only on release.
    Q_INVOKABLE void beginDrag(double value);
    Q_INVOKABLE void dragTo(double value);
    Q_INVOKABLE void endDrag(double value);

    Q_INVOKABLE void tapQueueRow(int row);
    Q_INVOKABLE void tapSpeedChip(int index);
    Q_INVOKABLE void tapJumpChip(int number);
    Q_INVOKABLE void tapModeChip();

Q_SIGNALS:
    void playerChanged();
    void routerChanged();
    // What each group of properties follows: the item, playing and loading, the timeline's
    // parts, the transport controls and the error.
    void itemChanged();
    void statusChanged();
    void sliderEnabledChanged();
    void previewChanged();
    void progressChanged();
    void sliderProgressChanged();
    void bufferedProgressChanged();
    void timesChanged();
    void controlsChanged();
    void errorChanged();
    // A short message for the bottom of the window.
    void message(const QString &text);

private:
    const PlayerState *state() const;
    const NowPlaying *item() const;
    void onItemChanged();
    void refreshTimeline();
    void refreshControls();
    void rebuildSpeedChips();
    void setPreview(std::optional<double> value);

    QPointer<PlayerNotifier> m_player;
    QPointer<AppRouter> m_router;
    std::optional<double> m_preview;
    PlayerQueueModel *m_queue;
    RowsModel *m_speedChips;
    PlayerJumpChipsModel *m_jumpChips;
    // What was last announced, so that a report that changes nothing shown announces nothing.
    struct Shown {
        bool sliderEnabled = false;
        double progress = 0;
        double slider = 0;
        double buffered = 0;
        QString elapsed, duration;
        bool repeatVerse = false, canSkipBackward = false, canSkipForward = false, loopActive = false;
        QString loopIcon;
    } m_shown;
};

} // namespace vorlan
