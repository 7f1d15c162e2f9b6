#pragma once

#include "app/core/async_value.h"
#include "app/models/quran_reading.h"
#include "app/providers/family_keys.h"
#include "app/screens/quran_reader/quran_reader_rules.h"
#include "app/screens/quran_reader/reader_pull_tracker.h"
#include "app/screens/quran_reader/reader_sheets.h"
#include "app/screens/quran_reader/verse_share_sheet.h"
#include "app/widgets/scroll_pull_input.h"

#include <QAbstractListModel>
#include <QFont>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariant>
#include <QVariantMap>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vorlan {

// What the reader needs of its scroll view: whether one is there, and the scroll to the top.
class ReaderScrollView {
public:
    virtual ~ReaderScrollView() = default;
    virtual bool isAttached() const = 0;
    // To the top over 280 ms, easing out; completes when the animation has ended.
    virtual QCoro::Task<void> animateToTop() = 0;
};

// The reader's scroll view on screen: a Flickable.
class FlickableScrollView : public QObject, public ReaderScrollView {
    Q_OBJECT
public:
    static constexpr int kToTopMs = 280;

    using QObject::QObject;
    ~FlickableScrollView() override;
    void setFlickable(QQuickItem *flickable) { m_flickable = flickable; }
    bool isAttached() const override { return m_flickable != nullptr; }
    QCoro::Task<void> animateToTop() override;

private:
    QPointer<QQuickItem> m_flickable;
};

// The content below the top of the screen, one row per element (Part of the reader's rules).
class QuranReaderContentModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole,
        VerseNumberRole,
        ArabicRole,
        TranslationRole,
        TranslationRtlRole,
        BasmalaSizeRole,
        SurahNumberRole,
        HasPreviousRole,
        HasNextRole,
        PreviousLabelRole,
        NextLabelRole,
        VersePillRole,
    };
    struct Row {
        ReaderContentElement element;
        qint64 verseNumber = 0;
        ArabicText arabic;
        QString translation;
        bool translationRtl = false;
    };

    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // "hero", "basmala", "page", "verse", "next" or "gap".
    static QString kindName(ReaderContentElement::Kind kind);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// The reader's fixed texts, the same in both reading languages.
struct QuranReaderTexts {
    Q_GADGET
    QML_VALUE_TYPE(quranReaderTexts)
    Q_PROPERTY(QString continueTitle MEMBER continueTitle CONSTANT)
    Q_PROPERTY(QString continueNote MEMBER continueNote CONSTANT)
    Q_PROPERTY(QString shareVerse MEMBER shareVerse CONSTANT)
    Q_PROPERTY(QString basmalaCaption MEMBER basmalaCaption CONSTANT)
    Q_PROPERTY(QString ornament MEMBER ornament CONSTANT)
    Q_PROPERTY(QString englishSegment MEMBER englishSegment CONSTANT)
    Q_PROPERTY(QString arabicSegment MEMBER arabicSegment CONSTANT)
public:
    QString continueTitle = QStringLiteral("Continue Reading");
    QString continueNote = QStringLiteral("Pull up at the end of the surah to open the next one "
                                          "automatically, or use the quick buttons below.");
    QString shareVerse = QStringLiteral("Share verse");
    QString basmalaCaption =
        QStringLiteral("In the name of Allah, the Most Compassionate, the Most Merciful");
    QString ornament = QStringLiteral(u"\u06DE");
    QString englishSegment = QStringLiteral("EN");
    QString arabicSegment = QStringLiteral(u"\u0639");
};

// The reader's three providers, on the app-wide scope unless a test brings its own.
struct QuranReaderScreenServices {
    std::function<std::shared_ptr<AsyncValue<QuranReading>>(const QuranReadingRequest &)> reading;
    AsyncValue<QList<QuranEdition>> *editions = nullptr;
    AsyncValue<QList<Surah>> *surahs = nullptr;
    static QuranReaderScreenServices app();
};

// Everything the Quran reader shows and does; its QML only lays it out. Set up when its
// component completes (or `setUp` is called), from the route's surah and verse.
class QuranReaderScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The route's values ("surah", "verse"), read once at set-up.
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

    Q_PROPERTY(int currentSurah READ currentSurah NOTIFY requestChanged)
    Q_PROPERTY(QVariant selectedVerse READ selectedVerseValue NOTIFY requestChanged)
    Q_PROPERTY(QString editionSlug READ editionSlug NOTIFY requestChanged)
    Q_PROPERTY(bool arabic READ isArabic NOTIFY languageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString quranFontName READ quranFontName NOTIFY quranFontChanged)

    // The header.
    Q_PROPERTY(QString title READ title NOTIFY languageChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY languageChanged)
    Q_PROPERTY(QString scriptTooltip READ scriptTooltip NOTIFY quranFontChanged)
    // The selection cards and the summary bar.
    Q_PROPERTY(QString translationLabel READ translationLabel NOTIFY textsChanged)
    Q_PROPERTY(QString translationValue READ translationValue NOTIFY textsChanged)
    Q_PROPERTY(QString translationHint READ translationHint NOTIFY textsChanged)
    Q_PROPERTY(QString surahLabel READ surahLabel NOTIFY textsChanged)
    Q_PROPERTY(QString surahValue READ surahValue NOTIFY textsChanged)
    Q_PROPERTY(QString surahHint READ surahHint NOTIFY textsChanged)
    Q_PROPERTY(QString verseLabel READ verseLabel NOTIFY textsChanged)
    Q_PROPERTY(QString verseValue READ verseValue NOTIFY textsChanged)
    Q_PROPERTY(QString verseHint READ verseHint NOTIFY textsChanged)
    Q_PROPERTY(QString surahChip READ surahChip NOTIFY textsChanged)
    Q_PROPERTY(QString verseChip READ verseChip NOTIFY textsChanged)
    // Empty in Arabic reading language: the chip is not shown.
    Q_PROPERTY(QString editionChip READ editionChip NOTIFY textsChanged)
    Q_PROPERTY(QString previousText READ previousText NOTIFY languageChanged)
    Q_PROPERTY(QString fullSurahText READ fullSurahText NOTIFY languageChanged)
    Q_PROPERTY(QString nextText READ nextText NOTIFY languageChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY requestChanged)
    Q_PROPERTY(bool canShowFullSurah READ canShowFullSurah NOTIFY requestChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY requestChanged)
    // Previous points back and Next forward in the reading direction.
    Q_PROPERTY(QString previousIcon READ previousIcon NOTIFY languageChanged)
    Q_PROPERTY(QString nextIcon READ nextIcon NOTIFY languageChanged)

    // The reading: loading, failed (with the sentence) or loaded.
    Q_PROPERTY(bool loading READ loading NOTIFY readingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY readingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY readingChanged)
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY readingChanged)
    Q_PROPERTY(vorlan::QuranReaderContentModel *content READ content CONSTANT)
    // The loaded reading's surah card.
    Q_PROPERTY(QString heroRevelation READ heroRevelation NOTIFY contentChanged)
    Q_PROPERTY(bool heroMeccan READ heroMeccan NOTIFY contentChanged)
    Q_PROPERTY(QString heroVerseCount READ heroVerseCount NOTIFY contentChanged)
    Q_PROPERTY(QString heroLanguage READ heroLanguage NOTIFY contentChanged)
    Q_PROPERTY(QString heroAuthor READ heroAuthor NOTIFY contentChanged)
    Q_PROPERTY(QString heroArabicName READ heroArabicName NOTIFY contentChanged)
    Q_PROPERTY(QString heroNameEn READ heroNameEn NOTIFY contentChanged)
    Q_PROPERTY(QString heroNameTr READ heroNameTr NOTIFY contentChanged)
    // The Arabic page's text with its colours and markers.
    Q_PROPERTY(vorlan::ArabicText pageText READ pageText NOTIFY contentChanged)
    // The Arabic families of the chosen script (mapped, with fallbacks), for the drawn text.
    Q_PROPERTY(QStringList arabicFamilies READ arabicFamilies NOTIFY quranFontChanged)
    Q_PROPERTY(QStringList basmalaFamilies READ basmalaFamilies CONSTANT)
    // The surah card's Arabic name: the chosen script, 34 pixels, bold.
    Q_PROPERTY(QFont heroNameFont READ heroNameFont NOTIFY quranFontChanged)
    Q_PROPERTY(QString basmalaGlyph READ basmalaGlyph CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(vorlan::QuranReaderTexts texts READ texts CONSTANT)
    // The four pickers and the verse share sheet; one at a time.
    Q_PROPERTY(vorlan::QuranReaderSheets *sheets READ sheets CONSTANT)
    // The open verse share sheet's state, or null.
    Q_PROPERTY(vorlan::VerseShareSheetState *shareSheet READ shareSheet NOTIFY shareSheetChanged)
public:
    enum class ReaderLanguage { English, Arabic };
    static inline const QString kFontPreferenceKey = QStringLiteral("quran_reader_font_family");
    static inline const QString kDownloadFallback = QStringLiteral("Could not download this translation.");
    static constexpr int kDownloadingMessageMs = 2000;
    static inline const QString kReadingFallback = QStringLiteral(
        "Reading is unavailable right now. If you opened this surah before, try again once while offline.");

    using TajweedLoader = std::function<QCoro::Task<QMap<int, QString>>(int)>;

    explicit QuranReaderScreenState(QObject *parent = nullptr);
    ~QuranReaderScreenState() override;

    // Tests bring their own providers, view and tajweed source; the app's are used otherwise.
    void setServices(QuranReaderScreenServices providers);
    void setScrollView(ReaderScrollView *view);
    void setTajweedLoader(TajweedLoader loader);
    void setTajweedParse(TajweedParse parse);

    void classBegin() override {}
    void componentComplete() override { setUp(); }
    // Reads the route's values and restores the stored script.
    void setUp();

    // The screen's values from a route's arguments: surah 1..114 and the verse unchanged.
    static int surahFromArguments(const QVariantMap &arguments);
    static std::optional<int> verseFromArguments(const QVariantMap &arguments);

    const QVariantMap &arguments() const { return m_arguments; }
    void setArguments(const QVariantMap &arguments);
    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    int currentSurah() const { return m_currentSurah; }
    const std::optional<int> &selectedVerse() const { return m_selectedVerse; }
    QVariant selectedVerseValue() const { return m_selectedVerse ? QVariant(*m_selectedVerse) : QVariant(); }
    const QString &editionSlug() const { return m_editionSlug; }
    ReaderLanguage readingLanguage() const { return m_language; }
    bool isArabic() const { return m_language == ReaderLanguage::Arabic; }
    bool busy() const { return m_busy; }
    QuranFont quranFont() const { return m_font; }
    QString quranFontName() const { return QString::fromLatin1(quranFontInfo(m_font).name); }
    const QMap<int, QString> &tajweedTexts() const { return m_tajweedTexts; }
    int tajweedSurah() const { return m_tajweedSurah; }
    qreal overscrollSum() const { return m_pull.sum(); }
    QuranReadingRequest request() const { return {m_currentSurah, m_editionSlug, m_selectedVerse}; }

    // The English text, or the Arabic one in Arabic reading language.
    QString _copy(const QString &english, const QString &arabic) const;
    QString _formatVerseSelectionLabel() const;
    static std::optional<QuranEdition> _findEdition(const QList<QuranEdition> &editions, const QString &slug);
    static std::optional<Surah> _findSurah(const QList<Surah> &surahs, qint64 id);

    QString title() const;
    QString subtitle() const;
    QString scriptTooltip() const;
    QString translationLabel() const;
    QString translationValue() const;
    QString translationHint() const;
    QString surahLabel() const;
    QString surahValue() const;
    QString surahHint() const;
    QString verseLabel() const;
    QString verseValue() const;
    QString verseHint() const;
    QString surahChip() const;
    QString verseChip() const { return _formatVerseSelectionLabel(); }
    QString editionChip() const;
    QString previousText() const;
    QString fullSurahText() const;
    QString nextText() const;
    bool canGoPrevious() const { return m_currentSurah >= 2; }
    bool canShowFullSurah() const { return m_selectedVerse.has_value(); }
    bool canGoNext() const { return m_currentSurah <= 113; }
    QString previousIcon() const {
        return isArabic() ? QStringLiteral("arrowRight") : QStringLiteral("arrowLeft");
    }
    QString nextIcon() const {
        return isArabic() ? QStringLiteral("arrowLeft") : QStringLiteral("arrowRight");
    }

    bool loading() const;
    bool hasError() const;
    QString errorText() const;
    bool hasReading() const { return reading() != nullptr; }
    const QuranReading *reading() const;
    QuranReaderContentModel *content() const { return m_content; }
    QString heroRevelation() const;
    bool heroMeccan() const;
    QString heroVerseCount() const;
    QString heroLanguage() const;
    QString heroAuthor() const;
    QString heroArabicName() const;
    QString heroNameEn() const;
    QString heroNameTr() const;
    const ArabicText &pageText() const { return m_pageText; }
    QStringList arabicFamilies() const;
    QStringList basmalaFamilies() const;
    QString basmalaGlyph() const { return kBasmalaGlyph; }
    bool refreshing() const { return m_refreshing; }
    static QuranReaderTexts texts() { return {}; }
    // The chosen script's font for ordinary text (the surah card's name).
    Q_INVOKABLE QFont arabicFont(qreal pixelSize, bool bold) const;
    Q_INVOKABLE QFont basmalaFont(qreal pixelSize) const;
    QFont heroNameFont() const { return arabicFont(34, true); }
    // The Arabic page's base size and line height at a width: {"size", "lineHeight"}.
    Q_INVOKABLE static QVariantMap pageMetrics(qreal width);

    // The language switch: 0 English, 1 Arabic; also when it is already the one shown.
    Q_INVOKABLE void chooseLanguage(int language);
    Q_INVOKABLE void showFullSurah();
    Q_INVOKABLE void goToPrevious() { startAdjacent(-1); }
    Q_INVOKABLE void goToNext() { startAdjacent(+1); }
    // The indicator's refresh: completes when editions, surahs and the reading are in again.
    QCoro::Task<void> refresh();
    Q_INVOKABLE void startRefresh();
    // The script sheet's and the edition sheet's results.
    Q_INVOKABLE void chooseQuranFont(const QString &name);
    void setEditionSlug(const QString &slug);
    void setSelectedVerse(std::optional<int> verse);

    QCoro::Task<void> _selectSurah(int surah);
    QCoro::Task<void> _goToAdjacentSurah(int delta);
    QCoro::Task<void> _setQuranFont(QuranFont font);
    QCoro::Task<void> _ensureTajweedLoaded(int surah);
    void _restoreQuranFont();

    QuranReaderSheets *sheets() const { return m_sheets; }
    VerseShareSheetState *shareSheet() const { return m_shareSheet; }
    // The cards', the script button's and a verse card's taps: each opens its sheet and applies the
    // pick when it closes.
    Q_INVOKABLE void openEditionSheet();
    Q_INVOKABLE void openSurahSheet();
    Q_INVOKABLE void openVerseSheet();
    Q_INVOKABLE void openScriptSheet();
    Q_INVOKABLE void openVerseShareSheet(int verseNumber);
    QCoro::Task<void> _openEditionSheet(QList<QuranEdition> editions);
    // True when the edition can be read offline for the current surah now, after downloading it
    // when it is not saved yet; tells the user of the download through `message`.
    QCoro::Task<bool> _ensureEditionAvailable(QuranEdition edition);
    QCoro::Task<void> _openSurahSheet(QList<Surah> surahs);
    QCoro::Task<void> _openVerseSheet(QList<Surah> surahs);
    QCoro::Task<void> _openQuranFontSheet();
    QCoro::Task<void> _openVerseShareSheet(QuranReading reading, QuranVerseReading verse);
    // A scroll view's report; never handled, so it travels on.
    bool _handleReaderScroll(const ScrollNotice &notice);

Q_SIGNALS:
    void argumentsChanged();
    void flickableChanged();
    void requestChanged();
    void languageChanged();
    void busyChanged();
    void quranFontChanged();
    void textsChanged();
    void readingChanged();
    void contentChanged();
    void refreshingChanged();
    void shareSheetChanged();
    // A transient message; 0 ms: the standard time.
    void message(const QString &text, int durationMs);

private:
    void startAdjacent(int delta);
    void watchRequest();
    void rebuildContent();
    void setBusy(bool busy);
    void setRefreshing(bool refreshing);
    void setFont(QuranFont font);
    const QList<QuranEdition> *editions() const;
    const QList<Surah> *surahs() const;
    std::optional<Surah> currentSurahRecord() const;
    std::optional<QuranEdition> currentEdition() const;
    ReaderScrollView &scrollView();

    QVariantMap m_arguments;
    QPointer<QQuickItem> m_flickable;
    bool m_setUp = false;

    int m_currentSurah = 1;
    std::optional<int> m_selectedVerse;
    QMap<int, QString> m_tajweedTexts;
    int m_tajweedSurah = 0;
    QString m_editionSlug = kDefaultEditionSlug;
    ReaderLanguage m_language = ReaderLanguage::English;
    QuranFont m_font = QuranFont::kfgqpcHafs;
    ReaderPullTracker m_pull;
    bool m_busy = false;
    bool m_refreshing = false;

    QuranReaderScreenServices m_services;
    std::shared_ptr<AsyncValue<QuranReading>> m_reading;
    QMetaObject::Connection m_readingConnection;
    TajweedLoader m_tajweedLoader;
    TajweedParse m_tajweedParse;
    FlickableScrollView m_ownView;
    ReaderScrollView *m_view = nullptr;
    ScrollPullInput m_input;
    QuranReaderContentModel *m_content;
    ArabicText m_pageText;
    QuranReaderSheets *m_sheets;
    QPointer<VerseShareSheetState> m_shareSheet;
};

} // namespace vorlan
