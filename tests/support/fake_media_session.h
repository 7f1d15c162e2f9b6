#pragma once

#include "platform/media_session.h"

#include <QList>

#include <optional>

namespace vorlan::test {

// Records what the app shows in the system's now-playing display. A test plays the user's part
// by emitting the request signals itself.
class FakeMediaSession final : public platform::MediaSession {
    Q_OBJECT
public:
    QList<platform::MediaSessionConfig> configurations;
    // Every item handed over, none included.
    QList<std::optional<platform::MediaItem>> shownItems;
    QList<platform::MediaPlaybackState> states;

    QCoro::Task<void> configure(platform::MediaSessionConfig config) override {
        configurations.append(config);
        co_return;
    }
    QCoro::Task<void> setMediaItem(std::optional<platform::MediaItem> item) override {
        m_item = item;
        shownItems.append(std::move(item));
        co_return;
    }
    void setPlaybackState(const platform::MediaPlaybackState &state) override {
        m_state = state;
        states.append(state);
    }
    std::optional<platform::MediaItem> mediaItem() const override { return m_item; }
    platform::MediaPlaybackState playbackState() const override { return m_state; }

private:
    std::optional<platform::MediaItem> m_item;
    platform::MediaPlaybackState m_state;
};

} // namespace vorlan::test
