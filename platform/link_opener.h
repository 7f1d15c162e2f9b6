#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {

// Opens a link in an application outside the app.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kLinkOpener;
    using QObject::QObject;

    // Opens the link only when its scheme is among the caller's allowed schemes (compared
    // without case); answers whether an application took it.
    virtual QCoro::Task<bool> openExternal(const QUrl &url, const QStringList &allowedSchemes) = 0;
};

} // namespace vorlan::platform
