#pragma once

#include "platform/share_sheet.h"

namespace vorlan::plugins {

// The desktop has no share sheet: the picture goes onto the clipboard (as PNG data, as the file's
// address and with the text), then the file opens with the desktop's handler for it.
class DesktopShareSheet final : public platform::ShareSheet {
    Q_OBJECT
public:
    using ShareSheet::ShareSheet;
    QCoro::Task<void> share(QString text, QList<platform::SharedFile> files) override;
};

} // namespace vorlan::plugins
