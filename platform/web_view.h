#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>

namespace vorlan::platform {

// An embedded web page, created only when a captcha has to be solved.
class WebView : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kWebView;
    using QObject::QObject;
};

} // namespace vorlan::platform
