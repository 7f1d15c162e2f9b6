#pragma once

#include "app/core/shared_task.h"
#include "platform/sqlite_database.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

namespace vorlan::plugins {

// Remote now-playing artwork, fetched once into a folder of files with a SQLite index of where each
// address went, so that the media controls can show it from a local file.
class MprisArtworkCache final : public QObject {
    Q_OBJECT
public:
    // Past this a picture is given up as it arrives; cover pictures and reciter photos are a few
    // hundred kilobytes.
    static constexpr qint64 kMaxArtworkBytes = 4 * 1024 * 1024;

    // cacheDirectory: where the files and the index live. databases: the SQLite plug-in for the
    // index (null: the registered one, looked up when first needed).
    MprisArtworkCache(QString cacheDirectory, platform::SqliteDatabases *databases,
                      QObject *parent = nullptr);
    ~MprisArtworkCache() override;

    // Larger pictures are scaled down to fit before they are stored (invalid or empty: kept as they are).
    void setDownscaleSize(QSize bound) { m_downscale = bound; }

    // The local address to show the artwork from: a local file as it is, a remote picture from the
    // cache or fetched into it. Empty when there is none to show; never throws for a bad answer.
    QCoro::Task<QUrl> localArtwork(QUrl art);

private:
    QCoro::Task<QUrl> downloadOnce(QUrl art);
    QCoro::Task<QUrl> download(QUrl art);
    platform::SqliteDatabase *index();

    QString m_cacheDirectory;
    QPointer<platform::SqliteDatabases> m_databases;
    std::unique_ptr<platform::SqliteDatabase> m_index;
    bool m_indexFailed = false;
    QSize m_downscale;
    QHash<QString, SharedTask<QUrl>> m_downloads;
};

} // namespace vorlan::plugins
