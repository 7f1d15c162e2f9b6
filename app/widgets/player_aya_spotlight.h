#pragma once

#include "app/providers/player_spotlight_provider.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

class PlayerNotifier;

// The Arabic family of the spotlight: the reader's "ArabQuranIslamic" (quran_fonts.h maps it).
QString spotlightFontFamily();

// What the verse card shows: it follows the player and the loaded data of the current surah,
// reciter and mode, and the slider's drag preview.
class PlayerAyaSpotlightState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::PlayerNotifier *player READ player WRITE setPlayer NOTIFY playerChanged)
    // A fraction while the player screen's slider is dragged; undefined or null otherwise.
    Q_PROPERTY(QVariant previewProgress READ previewProgressValue WRITE setPreviewProgressValue NOTIFY
                   previewProgressChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY viewChanged)
    // False: the card takes no space.
    Q_PROPERTY(bool shown READ shown NOTIFY viewChanged)
    Q_PROPERTY(int verseNumber READ verseNumber NOTIFY viewChanged)
    Q_PROPERTY(QString text READ text NOTIFY viewChanged)
    // Up to three words: the whole text stands in the card, without a window.
    Q_PROPERTY(bool wholeText READ wholeText NOTIFY viewChanged)
    // The shown words in reading order, and which of them is being recited.
    Q_PROPERTY(QStringList windowWords READ windowWords NOTIFY viewChanged)
    Q_PROPERTY(int currentWordOffset READ currentWordOffset NOTIFY viewChanged)
    Q_PROPERTY(QString windowIdentity READ windowIdentity NOTIFY viewChanged)
    // The row that fades out after a window change within the same verse, as it was last shown;
    // empty when the new row simply replaces the old one.
    Q_PROPERTY(QStringList previousWindowWords READ previousWindowWords NOTIFY viewChanged)
    Q_PROPERTY(int previousWordOffset READ previousWordOffset NOTIFY viewChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
public:
    enum class Kind { Hidden, Loading, BeforeFirstVerse, Verse };
    Q_ENUM(Kind)

    explicit PlayerAyaSpotlightState(QObject *parent = nullptr);

    PlayerNotifier *player() const { return m_player; }
    void setPlayer(PlayerNotifier *player);
    const std::optional<double> &previewProgress() const { return m_preview; }
    void setPreviewProgress(std::optional<double> progress);
    QVariant previewProgressValue() const { return m_preview ? QVariant(*m_preview) : QVariant(); }
    void setPreviewProgressValue(const QVariant &value);
    // Tests hand in their own family; the app's is used otherwise.
    void setFamily(PlayerSpotlightDataFamily *family);

    Kind kind() const { return m_kind; }
    bool shown() const { return m_kind != Kind::Hidden; }
    int verseNumber() const { return int(m_view.verse); }
    const QString &text() const { return m_view.text; }
    bool wholeText() const { return m_window.wholeText; }
    QStringList windowWords() const;
    int currentWordOffset() const;
    QString windowIdentity() const;
    const QStringList &previousWindowWords() const { return m_previousWords; }
    int previousWordOffset() const { return m_previousOffset; }
    QString fontFamily() const { return spotlightFontFamily(); }
    // How far a word's ink reaches beyond its advance on the left and right ("left", "right",
    // whole pixels): the tails and marks of an Arabic face may, and a row spaced by advances alone
    // would draw a word over its neighbour.
    Q_INVOKABLE QVariantMap inkOverhang(const QString &word, qreal pixelSize, bool bold) const;
    // The key the card loads for, none while it is hidden by its item.
    const std::optional<PlayerSpotlightKey> &key() const { return m_key; }

Q_SIGNALS:
    void playerChanged();
    void previewProgressChanged();
    void viewChanged();
    // The row of words changed; `animate` is false when a new verse replaces the text at once.
    void wordWindowChanged(bool animate);

private:
    void refresh();
    void setView(Kind kind, SpotlightView view, SpotlightWordWindow window);
    PlayerSpotlightDataFamily &family() const;

    QPointer<PlayerNotifier> m_player;
    QPointer<PlayerSpotlightDataFamily> m_family;
    std::optional<double> m_preview;
    std::optional<PlayerSpotlightKey> m_key;
    QPointer<PlayerSpotlightEntry> m_entry;
    QMetaObject::Connection m_entryConnection;

    Kind m_kind = Kind::Hidden;
    SpotlightView m_view;
    SpotlightWordWindow m_window;
    // The row as of the last window change, and the one before it.
    QStringList m_shownWords;
    int m_shownOffset = -1;
    QStringList m_previousWords;
    int m_previousOffset = -1;
};

} // namespace vorlan
