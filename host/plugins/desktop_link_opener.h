#pragma once

#include "platform/link_opener.h"

namespace vorlan::plugins {

// Hands links to the desktop's default handler for their scheme.
class DesktopLinkOpener final : public platform::LinkOpener {
    Q_OBJECT
public:
    using LinkOpener::LinkOpener;
    QCoro::Task<bool> openExternal(const QUrl &url, const QStringList &allowedSchemes) override;

    static bool isAllowed(const QUrl &url, const QStringList &allowedSchemes);
};

} // namespace vorlan::plugins
