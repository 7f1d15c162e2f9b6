#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>

namespace vorlan::platform {

// Opens SQLite database files for the app's download caches.
class SqliteDatabases : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kSqlite;
    using QObject::QObject;
};

} // namespace vorlan::platform
