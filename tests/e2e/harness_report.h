#pragma once

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>

namespace vorlan::test {

// What the running app reports of its window when the harness asks (its state file).
struct HarnessReport {
    QString location;
    bool intro = false;
    QSize size;
    QHash<QString, QRect> items;
    QStringList texts;
};

// None while the app has not written a whole report yet.
inline std::optional<HarnessReport> readHarnessReport(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    if (state.isEmpty())
        return std::nullopt;
    HarnessReport r;
    r.location = state.value("location").toString();
    r.intro = state.value("intro").toBool();
    const QJsonArray size = state.value("size").toArray();
    r.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    const QJsonObject items = state.value("items").toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonArray a = it.value().toArray();
        r.items.insert(it.key(), QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()));
    }
    for (const QJsonValue &text : state.value("texts").toArray())
        r.texts << text.toString();
    return r;
}

} // namespace vorlan::test
