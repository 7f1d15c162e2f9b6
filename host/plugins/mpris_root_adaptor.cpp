/*
 * Answers with constants and empty lists, so no call here depends on playback. The false
 * capabilities belong with the empty Raise and Quit: turning one true needs a body for its slot.
 */
#include "host/plugins/mpris_root_adaptor.h"

#include "host/plugins/app_identity.h"

namespace vorlan::plugins {

// The exported object becomes the parent and deletes this adaptor.
MprisRootAdaptor::MprisRootAdaptor(QObject *exported) : QDBusAbstractAdaptor(exported) {}

bool MprisRootAdaptor::canQuit() const {
    return false;
}

bool MprisRootAdaptor::canRaise() const {
    return false;
}

bool MprisRootAdaptor::hasTrackList() const {
    return false;
}

QString MprisRootAdaptor::identity() const {
    return QString::fromLatin1(kDisplayName);
}

QString MprisRootAdaptor::desktopEntry() const {
    return QString::fromLatin1(kDesktopEntry);
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {};
}

void MprisRootAdaptor::Raise() {}

void MprisRootAdaptor::Quit() {}

} // namespace vorlan::plugins
