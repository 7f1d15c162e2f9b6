#include "host/plugins/desktop_link_opener.h"

#include "app/core/log.h"

#include <QDesktopServices>

namespace vorlan::plugins {

bool DesktopLinkOpener::isAllowed(const QUrl &url, const QStringList &allowedSchemes) {
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return allowedSchemes.contains(url.scheme(), Qt::CaseInsensitive);
}

QCoro::Task<bool> DesktopLinkOpener::openExternal(const QUrl &url, const QStringList &allowedSchemes) {
    // Copy before anything else: the caller's objects may be gone once we suspend.
    const QUrl target = url;
    if (!isAllowed(target, allowedSchemes)) {
        logLine(QStringLiteral("[links] refused to open a link with scheme ") + target.scheme());
        co_return false;
    }
    co_return QDesktopServices::openUrl(target);
}

} // namespace vorlan::plugins
