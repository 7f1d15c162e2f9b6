/*
 * Provides an icon whose pictures stay in their files until a size is drawn. The engine keeps only
 * a map from side length to path; painting asks pixmap(), which picks a file, decodes it and
 * scales it if needed. Nothing is cached here, so each request reads the file again.
 */
#include "host/window_icon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace vorlan::host {

namespace {

class SizedFilesIconEngine final : public QIconEngine {
public:
    explicit SizedFilesIconEngine(QMap<int, QString> files) : m_files(std::move(files)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override {
        if (m_files.isEmpty() || size.isEmpty())
            return {};
        // With files for 16, 48 and 256, a request for 32 finds 48 and scales down; 512 finds none
        // and steps back to 256. The step back is valid because the map is not empty here.
        auto file = m_files.lowerBound(std::max(size.width(), size.height()));
        if (file == m_files.end())
            --file;
        QImage image = QImageReader(file.value()).read();
        if (!image.isNull() && image.size() != size)
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(image));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : m_files.keys())
            sizes.append(QSize(side, side));
        return sizes;
    }

    bool isNull() override { return m_files.isEmpty(); }
    QIconEngine *clone() const override { return new SizedFilesIconEngine(m_files); }
    QString key() const override { return QStringLiteral("VorlanSizedFiles"); }

private:
    QMap<int, QString> m_files;
};

} // namespace

QIcon iconFromSizedFiles(const QMap<int, QString> &files) {
    // QIcon takes ownership of the engine.
    return QIcon(new SizedFilesIconEngine(files));
}

} // namespace vorlan::host
