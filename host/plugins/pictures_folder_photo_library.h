#pragma once

#include "platform/photo_library.h"

namespace vorlan::plugins {

// Albums are folders of the user's pictures folder: a picture is a new PNG file in its album's
// folder, and a name already taken gets "-2", "-3" and so on, so nothing there is ever replaced.
class PicturesFolderPhotoLibrary final : public platform::PhotoLibrary {
    Q_OBJECT
public:
    // `picturesRoot` empty: the user's pictures folder.
    explicit PicturesFolderPhotoLibrary(QString picturesRoot = {}, QObject *parent = nullptr);

    QCoro::Task<bool> requestAddPermission() override;
    QCoro::Task<QString> addImage(QByteArray png, QString name, QString album) override;

    const QString &picturesRoot() const { return m_root; }

private:
    QString m_root;
};

} // namespace vorlan::plugins
