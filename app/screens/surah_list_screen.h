#pragma once

#include "app/core/async_value.h"
#include "app/models/surah.h"
#include "app/screens/surah_list/surah_list_rules.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

namespace vorlan {

class PlayerNotifier;

// The visible surahs as the list's rows.
class SurahRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole,
        NameRole,
        NameEnRole,
        MetaRole,
        MeccanRole,
        RevelationRole,
        PlayLabelRole
    };
    using QAbstractListModel::QAbstractListModel;
    void setSurahs(QList<Surah> surahs);
    const QList<Surah> &surahs() const { return m_surahs; }
    int count() const { return int(m_surahs.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
Q_SIGNALS:
    void countChanged();

private:
    QList<Surah> m_surahs;
};

// The chip line: "All", "Meccan", "Medinan", then "Juz 1" to "Juz 30". A change of choice touches
// only the chips whose selection changed, so their look can animate.
class SurahChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { LabelRole = Qt::UserRole, SelectedRole, ToneRole };
    static constexpr int kChipCount = 33;
    using QAbstractListModel::QAbstractListModel;
    void setChoice(SurahFilter filter, std::optional<int> juz);
    bool isSelected(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    SurahFilter m_filter = SurahFilter::All;
    std::optional<int> m_juz;
};

// What the surah list shows and does; its QML lays it out. The search, filter and juz live in the
// app-wide scope, so they outlive the screen.
class SurahListScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    // The kept search text, for the field to start with.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    // "Juz <n>" while a juz is chosen, else empty (no pill).
    Q_PROPERTY(QString juzPill READ juzPill NOTIFY choiceChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(bool hasSurahs READ hasSurahs NOTIFY listChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(vorlan::SurahRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(vorlan::SurahChipsModel *chips READ chips CONSTANT)
    // The face of the rows' Arabic names.
    Q_PROPERTY(QString arabicFamily READ arabicFamily CONSTANT)
public:
    explicit SurahListScreenState(QObject *parent = nullptr);
    ~SurahListScreenState() override;

    // Tests bring their own list and player; the app's scope serves otherwise.
    void setSurahsForTests(AsyncValue<QList<Surah>> *surahs);
    void setPlayerForTests(PlayerNotifier *player);

    static QString title() { return QStringLiteral("Surahs"); }
    static QString searchHint() { return QStringLiteral("Search by name or number..."); }
    static QString emptyText() { return QStringLiteral("No surahs found"); }
    QString searchText() const;
    QString juzPill() const;
    bool loading() const;
    bool hasError() const;
    QString errorText() const;
    bool hasSurahs() const { return m_rows->count() > 0; }
    bool refreshing() const { return m_refreshing; }
    SurahRowsModel *rows() const { return m_rows; }
    SurahChipsModel *chips() const { return m_chips; }
    static QString arabicFamily();

    // Every change of the field, as typed.
    Q_INVOKABLE void setSearch(const QString &text);
    Q_INVOKABLE void tapChip(int index);
    Q_INVOKABLE void clearJuz();
    Q_INVOKABLE void openSurah(int id);
    Q_INVOKABLE void playSurah(int id);
    QCoro::Task<void> refresh();
    Q_INVOKABLE void startRefresh();

Q_SIGNALS:
    void searchTextChanged();
    void choiceChanged();
    void listChanged();
    void refreshingChanged();
    // A snackbar's text.
    void message(const QString &text);

private:
    AsyncValue<QList<Surah>> &surahs() const;
    void watch(AsyncValue<QList<Surah>> *surahs);
    void rebuild();

    QPointer<AsyncValue<QList<Surah>>> m_surahs;
    QMetaObject::Connection m_surahsConnection;
    QPointer<PlayerNotifier> m_player;
    SurahRowsModel *m_rows;
    SurahChipsModel *m_chips;
    bool m_refreshing = false;
};

} // namespace vorlan
