#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vorlan {

enum class Brightness { Light, Dark };

// The thirteen colours of one brightness, as ARGB.
struct AppPalette {
    QRgb bg, bg2, bg3, bg4, gold, gold2, green, text, text2, text3, border, meccan, medinan;
};

inline constexpr AppPalette kLightPalette{0xFFF5F0E4, 0xFFFBF6EB, 0xFFF1E8D7, 0xFFE4D9C3, 0xFF9D6C12,
                                          0xFF7C5206, 0xFF228B5A, 0xFF221D16, 0xFF6E6457, 0xFF9A8F81,
                                          0x1C3B2F1A, 0xFF2F6FC1, 0xFF6754D9};
inline constexpr AppPalette kDarkPalette{0xFF0D0D14, 0xFF13131C, 0xFF1C1C2A, 0xFF262638, 0xFFD4A853,
                                         0xFFB8860B, 0xFF2ECC71, 0xFFFFFFFF, 0xFFAAAAAC, 0xFF55556A,
                                         0x14FFFFFF, 0xFF4A90D9, 0xFF7B68EE};

// The process-wide brightness behind the colour getters: dark at start, written only through
// setActiveAppBrightness (by syncActiveThemeMode). The getters never look at any theme of their caller.
Brightness activeAppBrightness();
const AppPalette &activePalette();
// Announces the change, if it is one, through ActiveBrightnessNotifier.
void setActiveAppBrightness(Brightness brightness);

QColor kBg();
QColor kBg2();
QColor kBg3();
QColor kBg4();
QColor kGold();
QColor kGold2();
QColor kGreen();
QColor kText();
QColor kText2();
QColor kText3();
QColor kBorder();
QColor kMeccan();
QColor kMedinan();

// Announces every change of the active brightness, so that what paints with the getters repaints.
class ActiveBrightnessNotifier : public QObject {
    Q_OBJECT
public:
    static ActiveBrightnessNotifier &instance();
Q_SIGNALS:
    void changed();
};

// Qt 6.4 has no colour-scheme API, so the platform's brightness comes through this seam. The
// default reads the application palette that the platform theme supplies, and answers dark
// without one. An empty source restores the default.
using PlatformBrightnessSource = std::function<std::optional<Brightness>()>;
void setPlatformBrightnessSource(PlatformBrightnessSource source);
Brightness platformBrightness();

// `AppPalette.kBg` ... `AppPalette.kMedinan`, notifying whenever the active brightness changes.
class PaletteBinding : public QObject {
    Q_OBJECT
    // QtQuick already has a type named Palette.
    QML_NAMED_ELEMENT(AppPalette)
    QML_SINGLETON
    Q_PROPERTY(bool isLight READ isLight NOTIFY changed)
    Q_PROPERTY(QColor kBg READ bg NOTIFY changed)
    Q_PROPERTY(QColor kBg2 READ bg2 NOTIFY changed)
    Q_PROPERTY(QColor kBg3 READ bg3 NOTIFY changed)
    Q_PROPERTY(QColor kBg4 READ bg4 NOTIFY changed)
    Q_PROPERTY(QColor kGold READ gold NOTIFY changed)
    Q_PROPERTY(QColor kGold2 READ gold2 NOTIFY changed)
    Q_PROPERTY(QColor kGreen READ green NOTIFY changed)
    Q_PROPERTY(QColor kText READ text NOTIFY changed)
    Q_PROPERTY(QColor kText2 READ text2 NOTIFY changed)
    Q_PROPERTY(QColor kText3 READ text3 NOTIFY changed)
    Q_PROPERTY(QColor kBorder READ border NOTIFY changed)
    Q_PROPERTY(QColor kMeccan READ meccan NOTIFY changed)
    Q_PROPERTY(QColor kMedinan READ medinan NOTIFY changed)
public:
    explicit PaletteBinding(QObject *parent = nullptr);

    bool isLight() const { return activeAppBrightness() == Brightness::Light; }
    QColor bg() const { return kBg(); }
    QColor bg2() const { return kBg2(); }
    QColor bg3() const { return kBg3(); }
    QColor bg4() const { return kBg4(); }
    QColor gold() const { return kGold(); }
    QColor gold2() const { return kGold2(); }
    QColor green() const { return kGreen(); }
    QColor text() const { return kText(); }
    QColor text2() const { return kText2(); }
    QColor text3() const { return kText3(); }
    QColor border() const { return kBorder(); }
    QColor meccan() const { return kMeccan(); }
    QColor medinan() const { return kMedinan(); }

Q_SIGNALS:
    void changed();
};

} // namespace vorlan
