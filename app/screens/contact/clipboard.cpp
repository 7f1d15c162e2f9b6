/*
 * Writes text to the Qt GUI clipboard through one shared object; the coroutine awaits nothing, so
 * the copy is done when setText returns.
 */
#include "app/screens/contact/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vorlan {
namespace {

class SystemClipboard : public Clipboard {
public:
    QCoro::Task<void> setText(QString text) override {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
        co_return;
    }
};

} // namespace

Clipboard &Clipboard::system() {
    static SystemClipboard clipboard;
    return clipboard;
}

} // namespace vorlan
