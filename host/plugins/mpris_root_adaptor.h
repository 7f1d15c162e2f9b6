/*
 * Describes the application on D-Bus, apart from playback: clients read the properties through the
 * const getters and call the two slots by name. There is no member data and no setter, so a client
 * can change nothing through it.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>

namespace vorlan::plugins {

// org.mpris.MediaPlayer2: who the player is. The window is not raised or closed from outside.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(QObject *exported);
    bool canQuit() const;
    bool canRaise() const;
    bool hasTrackList() const;
    QString identity() const;
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const;
    QStringList supportedMimeTypes() const;
public Q_SLOTS:
    // Being a public slot, it stays callable on the bus even while canRaise() answers false.
    void Raise();
    void Quit();
};

} // namespace vorlan::plugins
