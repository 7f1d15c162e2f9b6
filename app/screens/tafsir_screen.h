#pragma once

#include "app/core/async_value.h"
#include "app/models/rows_model.h"
#include "app/models/surah.h"
#include "app/models/ummah_tafsir.h"
#include "app/screens/tafsir/tafsir_rules.h"
#include "app/screens/tafsir/tafsir_text.h"
#include "app/widgets/sheet_presenter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vorlan {

// The tafsir reader's fixed texts.
struct TafsirTexts {
    Q_GADGET
    QML_VALUE_TYPE(tafsirTexts)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString intro MEMBER intro CONSTANT)
    Q_PROPERTY(QString tafsirChip MEMBER tafsirChip CONSTANT)
    Q_PROPERTY(QString panelTitle MEMBER panelTitle CONSTANT)
    Q_PROPERTY(QString surahLabel MEMBER surahLabel CONSTANT)
    Q_PROPERTY(QString ayahLabel MEMBER ayahLabel CONSTANT)
    Q_PROPERTY(QString sourceLabel MEMBER sourceLabel CONSTANT)
    Q_PROPERTY(QString errorTitle MEMBER errorTitle CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
    Q_PROPERTY(QString verseReading MEMBER verseReading CONSTANT)
    Q_PROPERTY(QString reflection MEMBER reflection CONSTANT)
    Q_PROPERTY(QString explanation MEMBER explanation CONSTANT)
    Q_PROPERTY(QString sourceNoteTitle MEMBER sourceNoteTitle CONSTANT)
    Q_PROPERTY(QString sourceNote MEMBER sourceNote CONSTANT)
    Q_PROPERTY(QString previous MEMBER previous CONSTANT)
    Q_PROPERTY(QString next MEMBER next CONSTANT)
    Q_PROPERTY(QString surahSheetTitle MEMBER surahSheetTitle CONSTANT)
    Q_PROPERTY(QString surahSheetSubtitle MEMBER surahSheetSubtitle CONSTANT)
    Q_PROPERTY(QString surahSheetHint MEMBER surahSheetHint CONSTANT)
    Q_PROPERTY(QString ayahSheetTitle MEMBER ayahSheetTitle CONSTANT)
    Q_PROPERTY(QString sourceSheetTitle MEMBER sourceSheetTitle CONSTANT)
    Q_PROPERTY(QString sourceSheetSubtitle MEMBER sourceSheetSubtitle CONSTANT)
public:
    QString caption = QStringLiteral("Tafsir Reader");
    QString title = QStringLiteral("Take a moment to understand the ayah.");
    QString intro =
        QStringLiteral("Choose a verse, open its tafsir, and read a clearer explanation that helps "
                       "connect the words, meaning, and context together.");
    QString tafsirChip = QStringLiteral("Tafsir");
    QString panelTitle = QStringLiteral("Reading Controls");
    QString surahLabel = QStringLiteral("Surah");
    QString ayahLabel = QStringLiteral("Ayah");
    QString sourceLabel = QStringLiteral("Tafsir Source");
    QString errorTitle = QStringLiteral("Tafsir Reader");
    QString retry = QStringLiteral("Retry");
    QString verseReading = QStringLiteral("Verse Reading");
    QString reflection = QStringLiteral("Quick Reflection");
    QString explanation = QStringLiteral("Verse-by-Verse Explanation");
    QString sourceNoteTitle = QStringLiteral("Source Note");
    QString sourceNote =
        QStringLiteral("Tafsir is shown for reading and study. Compare sources when needed and "
                       "consult qualified scholars for religious guidance.");
    QString previous = QStringLiteral("Previous");
    QString next = QStringLiteral("Next");
    QString surahSheetTitle = QStringLiteral("Choose Surah");
    QString surahSheetSubtitle = QStringLiteral("Search by surah name, Arabic title, or chapter number.");
    QString surahSheetHint = QStringLiteral("Find Al-Fatihah or surah 1...");
    QString ayahSheetTitle = QStringLiteral("Choose Ayah");
    QString sourceSheetTitle = QStringLiteral("Choose Tafsir Source");
    QString sourceSheetSubtitle = QStringLiteral("Pick the tafsir source you want for this ayah.");
};

// The reader's three holders and its warm-up, on the app-wide scope unless a test brings its own.
struct TafsirScreenServices {
    AsyncValue<QList<Surah>> *surahs = nullptr;
    AsyncValue<QList<UmmahTafsirSource>> *sources = nullptr;
    std::function<std::shared_ptr<AsyncValue<UmmahTafsirDetail>>(const TafsirSelection &)> detail;
    std::function<QCoro::Task<void>(int surah, int ayah, QString sourceKey, std::optional<int> previousSurah,
                                    std::optional<int> nextSurah)>
        preload;
    static TafsirScreenServices app();
};

// Everything the tafsir reader shows and decides; its QML lays it out. The saved place is read when
// the state is made, before anything can choose or save over it; `setUp` (run when the component
// completes) then starts watching the holders.
class TafsirScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vorlan::TafsirTexts texts READ texts CONSTANT)
    Q_PROPERTY(vorlan::SheetPresenter *sheets READ sheets CONSTANT)
    Q_PROPERTY(int surah READ surah NOTIFY placeChanged)
    Q_PROPERTY(int ayah READ ayah NOTIFY placeChanged)
    Q_PROPERTY(QString sourceKey READ sourceKeyText NOTIFY placeChanged)
    Q_PROPERTY(QString surahChip READ surahChip NOTIFY placeChanged)
    Q_PROPERTY(QString ayahChip READ ayahChip NOTIFY placeChanged)
    // The control panel's values.
    Q_PROPERTY(QString surahValue READ surahValue NOTIFY panelChanged)
    Q_PROPERTY(QString ayahValue READ ayahValue NOTIFY placeChanged)
    Q_PROPERTY(QString sourceValue READ sourceValue NOTIFY panelChanged)
    // The detail area: "loading", "error" or "content".
    Q_PROPERTY(QString detailView READ detailView NOTIFY detailChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY detailChanged)
    // The content of a loaded detail.
    Q_PROPERTY(QString verseKey READ verseKey NOTIFY detailChanged)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY detailChanged)
    Q_PROPERTY(QString sourceByline READ sourceByline NOTIFY detailChanged)
    Q_PROPERTY(QString revelation READ revelation NOTIFY detailChanged)
    Q_PROPERTY(bool meccan READ meccan NOTIFY detailChanged)
    Q_PROPERTY(QString surahArabicName READ surahArabicName NOTIFY detailChanged)
    Q_PROPERTY(QString verseTitle READ verseTitle NOTIFY detailChanged)
    Q_PROPERTY(QString surahMeaning READ surahMeaning NOTIFY detailChanged)
    Q_PROPERTY(QString arabicText READ arabicText NOTIFY detailChanged)
    Q_PROPERTY(QString translation READ translation NOTIFY detailChanged)
    Q_PROPERTY(QString editionLabel READ editionLabel NOTIFY detailChanged)
    Q_PROPERTY(QString excerpt READ excerpt NOTIFY detailChanged)
    Q_PROPERTY(bool arabicSource READ arabicSource NOTIFY detailChanged)
    // The explanation's steps: number, text.
    Q_PROPERTY(vorlan::RowsModel *steps READ steps CONSTANT)
    // The sheets' rows: value, title, subtitle, trailing, selected.
    Q_PROPERTY(vorlan::RowsModel *surahRows READ surahRows CONSTANT)
    Q_PROPERTY(vorlan::RowsModel *ayahRows READ ayahRows CONSTANT)
    Q_PROPERTY(QString ayahSheetSubtitle READ ayahSheetSubtitle NOTIFY placeChanged)
    Q_PROPERTY(vorlan::RowsModel *sourceRows READ sourceRows CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The Quran face of the Arabic texts.
    Q_PROPERTY(QString quranFamily READ quranFamily CONSTANT)
public:
    explicit TafsirScreenState(QObject *parent = nullptr);
    ~TafsirScreenState() override;

    void setServices(TafsirScreenServices providers);
    void classBegin() override {}
    void componentComplete() override { setUp(); }
    void setUp();

    static TafsirTexts texts() { return {}; }
    SheetPresenter *sheets() const { return m_sheets; }
    const TafsirPlace &place() const { return m_place; }
    int surah() const { return m_place.surah; }
    int ayah() const { return m_place.ayah; }
    QString sourceKeyText() const { return m_place.sourceKey.value_or(QString()); }
    QString surahChip() const { return QStringLiteral("Surah %1").arg(m_place.surah); }
    QString ayahChip() const { return QStringLiteral("Ayah %1").arg(m_place.ayah); }
    QString surahValue() const;
    QString ayahValue() const { return QString::number(m_place.ayah); }
    QString sourceValue() const;
    QString detailView() const;
    QString errorText() const;
    const UmmahTafsirDetail *detail() const;
    std::optional<TafsirSelection> selection() const;
    QString verseKey() const;
    QString sourceName() const;
    QString sourceByline() const;
    QString revelation() const;
    bool meccan() const;
    QString surahArabicName() const;
    QString verseTitle() const;
    QString surahMeaning() const;
    QString arabicText() const;
    QString translation() const;
    QString editionLabel() const;
    QString excerpt() const;
    bool arabicSource() const;
    RowsModel *steps() const { return m_steps; }
    RowsModel *surahRows() const { return m_surahRows; }
    RowsModel *ayahRows() const { return m_ayahRows; }
    QString ayahSheetSubtitle() const;
    RowsModel *sourceRows() const { return m_sourceRows; }
    bool refreshing() const { return m_refreshing; }
    static QString quranFamily();

    // Previous (-1) or next (+1) ayah across surah borders.
    Q_INVOKABLE void step(int delta);
    Q_INVOKABLE void openSurahSheet();
    Q_INVOKABLE void openAyahSheet();
    Q_INVOKABLE void openSourceSheet();
    // The surah sheet's search field, on every change.
    Q_INVOKABLE void setSurahQuery(const QString &text);
    Q_INVOKABLE void retry();
    QCoro::Task<void> refresh();
    Q_INVOKABLE void startRefresh();

    QCoro::Task<void> _openSurahSheet();
    QCoro::Task<void> _openAyahSheet();
    QCoro::Task<void> _openSourceSheet();

Q_SIGNALS:
    void placeChanged();
    void panelChanged();
    void detailChanged();
    void refreshingChanged();

private:
    const QList<Surah> *surahList() const;
    QList<UmmahTafsirSource> sourceList() const;
    void setPlace(TafsirPlace place);
    void persist();
    void syncSelectedSource();
    void watchDetail();
    void warmUp();
    void updateSteps();
    void updateSurahRows();
    void updateAyahRows();
    void updateSourceRows();

    TafsirScreenServices m_services;
    bool m_setUp = false;
    TafsirPlace m_place;
    bool m_choicePending = false;
    QString m_surahQuery;
    SheetPresenter *m_sheets;
    RowsModel *m_steps;
    RowsModel *m_surahRows;
    RowsModel *m_ayahRows;
    RowsModel *m_sourceRows;
    std::optional<TafsirSelection> m_selection;
    std::shared_ptr<AsyncValue<UmmahTafsirDetail>> m_detail;
    QMetaObject::Connection m_detailConnection;
    // The selection last warmed up; cleared by a refresh or Retry so that it warms again.
    std::optional<TafsirSelection> m_warmed;
    bool m_refreshing = false;
};

} // namespace vorlan
