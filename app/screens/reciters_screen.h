#pragma once

#include "app/core/async_value.h"
#include "app/models/reciter.h"
#include "app/models/rows_model.h"
#include "app/screens/shared/screen_refresh.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <optional>

namespace vorlan {

// The reciters whose name, Arabic name, country, style or id holds the search, lower-cased.
QList<Reciter> filterReciters(const QList<Reciter> &reciters, const QString &search);
QString recitersCountLine(qsizetype shown, qsizetype all);

// What the reciters screen reaches outside itself.
struct RecitersScreenServices {
    AsyncValue<QList<Reciter>> *reciters = nullptr;
    std::function<std::optional<Reciter>()> activeReciter;
    std::function<void(Reciter)> setActiveReciter;
    std::function<void(QString)> go;
    static RecitersScreenServices app();
};

struct RecitersScreenTexts {
    Q_GADGET
    QML_VALUE_TYPE(recitersScreenTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString searchHint MEMBER searchHint CONSTANT)
    Q_PROPERTY(QString arabicFamily MEMBER arabicFamily CONSTANT)
public:
    QString title = QStringLiteral("Reciters");
    QString subtitle = QStringLiteral("Tap a reciter to make them active");
    QString searchHint = QStringLiteral("Search reciter, Arabic name, country...");
    // The Arabic names are set in Amiri, written right to left.
    QString arabicFamily = QStringLiteral("Amiri");
};

// The reciters screen: its rows have a `kind`: "count", "section", "reciter" or "empty".
class RecitersScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vorlan::RecitersScreenTexts texts READ texts CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(vorlan::RowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit RecitersScreenState(QObject *parent = nullptr);

    void setServices(RecitersScreenServices services) { m_services = std::move(services); }
    void classBegin() override {}
    void componentComplete() override { setUp(); }
    void setUp();

    static RecitersScreenTexts texts() { return {}; }
    const QString &searchText() const { return m_search; }
    bool loading() const;
    QString errorText() const;
    RowsModel *rows() const { return m_rows; }
    bool refreshing() const { return m_refresh.running(); }

    Q_INVOKABLE void setSearchText(const QString &text);
    // Makes the row's reciter the active one, also when it is already, and goes to the surahs.
    Q_INVOKABLE void selectReciter(int row);
    Q_INVOKABLE void startRefresh();
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void searchTextChanged();
    void listChanged();
    void refreshingChanged();

private:
    void rebuild();

    RecitersScreenServices m_services;
    bool m_setUp = false;
    QString m_search;
    RowsModel *m_rows;
    QList<Reciter> m_rowReciters;
    ScreenRefresh m_refresh{[this] { Q_EMIT refreshingChanged(); }};
};

} // namespace vorlan
