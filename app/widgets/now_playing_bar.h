/*
 * Declares the QML-facing state of a compact player bar, which keeps no copy of the item and works
 * its texts and flags out from the player on demand. Several properties share one notify signal:
 * the item's texts and badge, the playback status, and the two skips each form a group. What is
 * kept besides the two sources is the opening flag and the last announced values, which hold back
 * signals that would report no change.
 */
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qqmlintegration.h>

namespace vorlan {

class AppRouter;
class NowPlaying;
class PlayerNotifier;
class PlayerState;

// What the compact player above the dock shows and does.
class NowPlayingBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::PlayerNotifier *player READ player WRITE setPlayer NOTIFY playerChanged)
    // The app's router unless one is given.
    Q_PROPERTY(vorlan::AppRouter *router READ router WRITE setRouter NOTIFY routerChanged)
    // False: nothing is drawn and no space is taken.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool showBadge READ showBadge NOTIFY itemChanged)
    Q_PROPERTY(int badgeNumber READ badgeNumber NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY itemChanged)
    Q_PROPERTY(bool live READ live NOTIFY statusChanged)
    Q_PROPERTY(bool showPrevious READ showPrevious NOTIFY skipsChanged)
    Q_PROPERTY(bool showNext READ showNext NOTIFY skipsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY statusChanged)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY statusChanged)
    // "spinner", "pause" or "play".
    Q_PROPERTY(QString playPauseIcon READ playPauseIcon NOTIFY statusChanged)
    Q_PROPERTY(QString openLabel READ openLabel CONSTANT)
    Q_PROPERTY(QString previousLabel READ previousLabel CONSTANT)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
public:
    explicit NowPlayingBarState(QObject *parent = nullptr);

    PlayerNotifier *player() const { return m_player; }
    // Null is allowed and leaves the bar hidden, with empty texts and zero progress.
    void setPlayer(PlayerNotifier *player);
    AppRouter *router() const;
    // Null goes back to the app's router.
    void setRouter(AppRouter *router);

    bool shown() const;
    bool showBadge() const;
    int badgeNumber() const;
    QString title() const;
    QString subtitle() const;
    bool live() const;
    bool showPrevious() const;
    bool showNext() const;
    bool isPlaying() const;
    bool busy() const;
    QString playPauseLabel() const;
    QString playPauseIcon() const;
    static QString openLabel() { return QStringLiteral("Open player"); }
    static QString previousLabel() { return QStringLiteral("Previous track"); }
    static QString nextLabel() { return QStringLiteral("Next track"); }
    static QString closeLabel() { return QStringLiteral("Close mini player"); }
    double progress() const;
    bool opening() const { return m_opening; }

    // A tap on the bar outside its controls: opens the player screen once.
    Q_INVOKABLE void openPlayer();
    // Stops playback; the bar goes once the player has reset. Never navigates.
    Q_INVOKABLE void closePlayer();
    // These three only pass a request on and do nothing without a player; the skips also need
    // their show answer to be true.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();

Q_SIGNALS:
    void playerChanged();
    void routerChanged();
    void shownChanged();
    // Sent at each report from the player, without comparing the texts first; statusChanged is
    // sent the same way.
    void itemChanged();
    void statusChanged();
    void skipsChanged();
    void progressChanged();
    void openingChanged();

private:
    // Null without a player. The result points into the player's own state, so fetch it anew for
    // each use and do not keep it.
    const PlayerState *state() const;
    const NowPlaying *item() const;
    bool underPlayer() const;
    void connectRouter();
    // Also the last step of taking on a player, not only a slot for its signal.
    void onItemChanged();
    void refreshShown();
    void refreshSkips();
    void refreshProgress();

    // Not owned. The pointer turns null when the player is destroyed, and the getters then answer
    // as without one.
    QPointer<PlayerNotifier> m_player;
    // Null while the app's router is in use; router() makes that choice.
    QPointer<AppRouter> m_router;
    QMetaObject::Connection m_routerConnection;
    // True only while openPlayer() is pushing the route, which stops a second call made from
    // within the push.
    bool m_opening = false;
    // What was last announced.
    bool m_shown = false;
    // These two are compared and announced together, because both properties share skipsChanged.
    bool m_showPrevious = false;
    bool m_showNext = false;
    double m_progress = 0;
};

} // namespace vorlan
