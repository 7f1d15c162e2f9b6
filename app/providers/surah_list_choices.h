#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vorlan {

// The revelation chips of the surah list, in chip order.
enum class SurahFilter { All, Meccan, Medinan };

// The surah list's search text, exactly as typed; kept for the app's life.
class SurahSearchState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    using QObject::QObject;
    const QString &text() const { return m_text; }
    void setText(const QString &text);
Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

// The surah list's revelation filter; kept for the app's life.
class SurahFilterState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    SurahFilter filter() const { return m_filter; }
    void setFilter(SurahFilter filter);
Q_SIGNALS:
    void filterChanged();

private:
    SurahFilter m_filter = SurahFilter::All;
};

// The surah list's chosen juz, or none; kept for the app's life.
class SurahJuzState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<int> &juz() const { return m_juz; }
    void setJuz(std::optional<int> juz);
Q_SIGNALS:
    void juzChanged();

private:
    std::optional<int> m_juz;
};

} // namespace vorlan
