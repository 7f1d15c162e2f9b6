/*
 * Exposes the session as the MPRIS player interface on D-Bus. Property reads and method calls are
 * forwarded to the session, which holds the state and decides whether a request is acted on; the
 * adaptor keeps no copy. Seeked is emitted from the session, through its pointer to this object.
 */
#include "host/plugins/mpris_player_adaptor.h"

#include "host/plugins/mpris_media_session.h"

namespace vorlan::plugins {

// Being a child of the exported object is what puts this interface on the bus. The session pointer
// is used without a null check, so it must be valid whenever a call arrives.
MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *exported, MprisMediaSession *session)
    : QDBusAbstractAdaptor(exported), m_session(session) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return m_session->playbackStatus();
}

QString MprisPlayerAdaptor::loopStatus() const {
    return m_session->loopStatus();
}

// Only asks: loopStatus returns the old value until the session is given a new state. The rate and
// volume setters work the same way.
void MprisPlayerAdaptor::setLoopStatus(const QString &status) {
    m_session->requestLoopStatus(status);
}

double MprisPlayerAdaptor::rate() const {
    return m_session->rate();
}

void MprisPlayerAdaptor::setRate(double rate) {
    m_session->requestRate(rate);
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return m_session->metadata();
}

double MprisPlayerAdaptor::volume() const {
    return m_session->volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    m_session->requestVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const {
    return m_session->positionMicroseconds();
}

double MprisPlayerAdaptor::minimumRate() const {
    return MprisMediaSession::kMinimumRate;
}

double MprisPlayerAdaptor::maximumRate() const {
    return MprisMediaSession::kMaximumRate;
}

// Reads the same flag that requestNext checks, so what clients are told matches what Next does.
bool MprisPlayerAdaptor::canGoNext() const {
    return m_session->playbackState().controls.next;
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return m_session->playbackState().controls.previous;
}

bool MprisPlayerAdaptor::canPlay() const {
    return m_session->canPlayOrPause();
}

bool MprisPlayerAdaptor::canPause() const {
    return m_session->canPlayOrPause();
}

bool MprisPlayerAdaptor::canSeek() const {
    return m_session->playbackState().controls.seek;
}

bool MprisPlayerAdaptor::canControl() const {
    return m_session->canControl();
}

void MprisPlayerAdaptor::Next() {
    m_session->requestNext();
}

void MprisPlayerAdaptor::Previous() {
    m_session->requestPrevious();
}

void MprisPlayerAdaptor::Pause() {
    m_session->requestPause();
}

void MprisPlayerAdaptor::PlayPause() {
    m_session->requestPlayPause();
}

void MprisPlayerAdaptor::Stop() {
    m_session->requestStop();
}

void MprisPlayerAdaptor::Play() {
    m_session->requestPlay();
}

// The offset is relative, in microseconds, and negative to go back, whereas SetPosition takes a
// place from the start.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    m_session->requestSeekBy(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position) {
    m_session->requestSetPosition(TrackId.path(), Position);
}

// Playing an outside address is not something this app offers.
void MprisPlayerAdaptor::OpenUri(const QString &) {}

} // namespace vorlan::plugins
