#pragma once

#include "platform/audio_session.h"

namespace vorlan::plugins {

// Linux desktops mix every application's sound themselves; there is nothing to configure.
class LinuxAudioSession final : public platform::AudioSession {
    Q_OBJECT
public:
    using AudioSession::AudioSession;
    QCoro::Task<void> configureForSpeech() override { co_return; }
};

} // namespace vorlan::plugins
