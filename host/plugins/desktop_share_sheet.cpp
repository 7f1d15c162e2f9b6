/*
 * Shares by putting the text, the file addresses and one picture on the clipboard as a single
 * offer, then opening each file in the desktop's default application. The clipboard is filled and
 * checked first, so a failure there throws before anything is opened.
 */
#include "host/plugins/desktop_share_sheet.h"

#include "app/core/log.h"
#include "platform/platform_error.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace vorlan::plugins {

QCoro::Task<void> DesktopShareSheet::share(QString text, QList<platform::SharedFile> files) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw platform::PlatformError(QStringLiteral("clipboard"), QStringLiteral("no clipboard"));
    // Owned here until the clipboard takes it over, so a throw while reading a file frees it and
    // leaves the clipboard as it was.
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QByteArray picture;
    for (const platform::SharedFile &file : files) {
        urls << QUrl::fromLocalFile(file.path);
        // The first PNG with content supplies the picture: of a.png, b.jpg and c.png, all three
        // addresses are offered but only the bytes of a.png.
        if (picture.isEmpty() && file.mimeType == QLatin1String("image/png")) {
            QFile source(file.path);
            if (!source.open(QIODevice::ReadOnly))
                throw platform::PlatformError(QStringLiteral("read"),
                                              file.path + QStringLiteral(": ") + source.errorString());
            picture = source.readAll();
        }
    }
    if (!picture.isEmpty())
        mime->setData(QStringLiteral("image/png"), picture);
    if (!urls.isEmpty())
        mime->setUrls(urls);
    if (!text.isEmpty())
        mime->setText(text);
    clipboard->setMimeData(mime.release());

    // setMimeData reports no result, so reading the picture back is how a refusal is noticed.
    const QMimeData *held = clipboard->mimeData();
    if (!picture.isEmpty() && (!held || held->data(QStringLiteral("image/png")) != picture))
        throw platform::PlatformError(QStringLiteral("clipboard"),
                                      QStringLiteral("the clipboard did not take the picture"));
    // The file's own address, opened here: the link opener's schemes are for links from data.
    for (const QUrl &url : urls) {
        if (!QDesktopServices::openUrl(url))
            logLine(QStringLiteral("[share] no application opened ") + url.toString());
    }
    co_return;
}

} // namespace vorlan::plugins
