#pragma once

// What the audio player asks of its media module. The module is the only part of Vorlan that links
// Qt Multimedia; the player loads it with QPluginLoader when it is first given a source, so the
// executable does not load Qt Multimedia, PulseAudio and the codecs at start. Nothing here names a
// Qt Multimedia type.

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

namespace vorlan::plugins {

enum class PipelineStatus { NoMedia, Loading, Buffering, Stalled, Loaded, Buffered, End, Invalid };
enum class PipelineError { None, Network, Resource, Format, AccessDenied, Other };

// Reports of one pipeline, delivered on the thread that made it.
struct PipelineEvents {
    std::function<void(PipelineStatus)> status;
    std::function<void(bool playing)> playing;
    std::function<void(qint64 ms)> position;
    std::function<void(qint64 ms)> duration;
    std::function<void(qreal)> rate;
    std::function<void()> buffer;
    std::function<void(PipelineError, const QString &)> error;
};

// One source's playback pipeline with its own audio output.
class MediaPipeline {
public:
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual void setPlaybackRate(qreal rate) = 0;
    virtual void setLooping(bool repeat) = 0;
    // 0..1 on the pipeline's own output.
    virtual void setVolume(double volume) = 0;
    virtual PipelineError error() const = 0;
    virtual QString errorString() const = 0;
    // The end of the buffered range in ms, or -1 where the backend knows none.
    virtual qint64 bufferedUntil() const = 0;
    // Stops, reports nothing more and frees itself from the event loop, since this may run inside
    // one of its own reports. The pointer is not used afterwards.
    virtual void retire() = 0;

protected:
    ~MediaPipeline() = default;
};

class AudioModule {
public:
    virtual ~AudioModule() = default;
    virtual MediaPipeline *createPipeline(PipelineEvents events) = 0;
};

} // namespace vorlan::plugins

#define VorlanAudioModule_iid "org.vorlan.AudioModule/1.0"
Q_DECLARE_INTERFACE(vorlan::plugins::AudioModule, VorlanAudioModule_iid)
