#pragma once

#include "app/core/async_value_family.h"
#include "app/providers/player_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <memory>
#include <optional>

namespace vorlan {

// The offline-save button: whether the loaded recitation is saved, and the save itself.
class OfflineSaveButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::PlayerNotifier *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(Look look READ look NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // The bar under a save: a fraction, or undefined while the total is unknown.
    Q_PROPERTY(QVariant saveProgress READ saveProgressValue NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // "spinner" while saving or checking, "checkCircle" once saved, else "downloadOffline".
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
public:
    enum class Look { Saving, Saved, Checking, Ready };
    Q_ENUM(Look)

    static inline const QString kSaveFallback =
        QStringLiteral("Could not save this recitation for offline listening.");

    explicit OfflineSaveButtonState(QObject *parent = nullptr);

    PlayerNotifier *player() const { return m_player; }
    void setPlayer(PlayerNotifier *player);

    // What decides whether the saved check must run again.
    static QString keyFor(const NowPlaying &item);

    Look look() const;
    QString text() const;
    bool enabled() const { return look() == Look::Ready; }
    bool saving() const { return m_saving; }
    const std::optional<double> &saveProgress() const { return m_saveProgress; }
    QVariant saveProgressValue() const { return m_saveProgress ? QVariant(*m_saveProgress) : QVariant(); }
    QString note() const;
    QString icon() const;
    const std::optional<QString> &statusKey() const { return m_statusKey; }
    // How many saved checks have been started.
    int checksStarted() const { return m_checksStarted; }

    // Runs the check again when the loaded item's key changed.
    void syncStatus();
    // Starts a save only while the button is enabled: not during a check, a save, or once saved.
    Q_INVOKABLE void saveNow();

Q_SIGNALS:
    void playerChanged();
    void changed();
    void message(const QString &text);

private:
    using SavedCheck = AsyncValue<bool>;

    void startCheck();
    // Asks the loaded item's check: its key's member starts when made, or runs again when held.
    void check();
    // The answer in force: the loaded item's once it has one, else the last check's that did.
    const bool *answer() const;
    static QCoro::Task<bool> checkSaved(QPointer<PlayerNotifier> player);
    QCoro::Task<void> runSave();

    QPointer<PlayerNotifier> m_player;
    std::optional<QString> m_statusKey;
    // One saved check per key; an answer for an item no longer loaded goes with its member.
    AsyncValueFamily<QString, bool> m_checks;
    std::shared_ptr<SavedCheck> m_check;
    std::shared_ptr<SavedCheck> m_answered;
    // A finished save answers the next check itself.
    bool m_answerBySave = false;
    int m_checksStarted = 0;
    bool m_saving = false;
    std::optional<double> m_saveProgress;
};

} // namespace vorlan
