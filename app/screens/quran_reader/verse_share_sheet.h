#pragma once

#include "app/models/quran_reading.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The verse share sheet of one opening: the picture rendered once, and the save and share
// buttons, each guarded by its own flag. Once closed it shows nothing more.
class VerseShareSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the Quran reader")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString saveText READ saveText CONSTANT)
    Q_PROPERTY(QString shareText READ shareText CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString previewFailedText READ previewFailedText CONSTANT)
    Q_PROPERTY(bool rendering READ rendering NOTIFY imageChanged)
    Q_PROPERTY(bool renderFailed READ renderFailed NOTIFY imageChanged)
    // The picture as a data address for the preview; empty until it is there.
    Q_PROPERTY(QUrl imageUrl READ imageUrl NOTIFY imageChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY savingChanged)
    Q_PROPERTY(bool canShare READ canShare NOTIFY sharingChanged)
public:
    static inline const QString kSaved = QStringLiteral("Verse image saved to gallery.");
    static inline const QString kSaveFailed = QStringLiteral("Could not save verse image.");

    // Starts rendering the picture at once.
    VerseShareSheetState(QuranReading reading, QuranVerseReading verse, QObject *parent = nullptr);

    QString title() const { return QStringLiteral("Share verse"); }
    // "<nameEn> • Ayah <n>", also the shared text.
    QString subtitle() const;
    QString saveText() const { return QStringLiteral("Save image"); }
    QString shareText() const { return QStringLiteral("Share"); }
    QString closeLabel() const { return QStringLiteral("Close"); }
    QString previewFailedText() const { return QStringLiteral("Could not render preview"); }
    bool rendering() const { return !m_bytes && !m_renderFailed; }
    bool renderFailed() const { return m_renderFailed; }
    QUrl imageUrl() const;
    const std::optional<QByteArray> &bytes() const { return m_bytes; }
    bool saving() const { return m_saving; }
    bool sharing() const { return m_sharing; }
    bool canSave() const { return m_bytes && !m_saving; }
    bool canShare() const { return m_bytes && !m_sharing; }
    bool isClosed() const { return m_closed; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void share();
    // From now on nothing more is shown or changed.
    void close() { m_closed = true; }

    QCoro::Task<void> _save();
    QCoro::Task<void> _share();

Q_SIGNALS:
    void imageChanged();
    void savingChanged();
    void sharingChanged();
    // A transient message. The sheet shows it on itself: the screen's own would lie under it.
    void message(const QString &text);

private:
    static QCoro::Task<void> render(QPointer<VerseShareSheetState> self, QuranReading reading,
                                    QuranVerseReading verse);
    void setSaving(bool saving);
    void setSharing(bool sharing);

    QuranReading m_reading;
    QuranVerseReading m_verse;
    std::optional<QByteArray> m_bytes;
    bool m_renderFailed = false;
    bool m_saving = false;
    bool m_sharing = false;
    bool m_closed = false;
};

} // namespace vorlan
