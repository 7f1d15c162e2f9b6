#pragma once

#include "platform/media_session.h"
#include "platform/plugin_kinds.h"

#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::platform {

// Plays one source at a time and reports its state as signals.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kAudioPlayer;
    enum class ProcessingState { Idle, Loading, Buffering, Ready, Completed };
    Q_ENUM(ProcessingState)
    enum class LoopMode { Off, One, All };
    Q_ENUM(LoopMode)

    using QObject::QObject;
};

} // namespace vorlan::platform
