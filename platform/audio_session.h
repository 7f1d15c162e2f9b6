#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {

// The system's audio session: how the app's playback mixes with other sound.
class AudioSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kAudioSession;
    using QObject::QObject;

    // Prepares the session for spoken-word playback.
    virtual QCoro::Task<void> configureForSpeech() = 0;
};

} // namespace vorlan::platform
