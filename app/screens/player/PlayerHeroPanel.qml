import QtQuick
import Vorlan

// The large card at the top: what plays, by whom, in which mode, tinted by its palette.
Item {
    id: hero
    objectName: "heroPanel"

    required property PlayerScreenState screen

    implicitHeight: 300

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 10
        blur: 22
        radius: 28
        color: Theme.current.tokens.heroShadow
    }

    PlayerCardBackdrop {
        objectName: "heroBackdrop"
        anchors.fill: parent
        radius: 28
        palette: hero.screen.heroPalette
    }

    // Top row.
    Row {
        id: topRow
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.spacing.xlPlus
        spacing: Theme.spacing.smPlus
        VorlanLogoMark {
            anchors.verticalCenter: parent.verticalCenter
            size: 34
        }
        PlayerMetaPill {
            anchors.verticalCenter: parent.verticalCenter
            icon: hero.screen.statusPillIcon
            text: hero.screen.statusText
        }
        PlayerMetaPill {
            anchors.verticalCenter: parent.verticalCenter
            icon: hero.screen.trackPillIcon
            text: hero.screen.trackText
        }
    }
    PlayerMetaPill {
        anchors.right: parent.right
        anchors.verticalCenter: topRow.verticalCenter
        anchors.rightMargin: Theme.spacing.xlPlus
        icon: "phone"
        text: hero.screen.texts.thisPhone
    }

    // Middle: the names, with the orb at their right.
    Column {
        id: names
        anchors.left: parent.left
        anchors.right: orb.left
        anchors.leftMargin: Theme.spacing.xxl
        anchors.rightMargin: Theme.spacing.xl
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 4
        spacing: Theme.spacing.xs

        VText {
            objectName: "heroSurahName"
            width: parent.width
            text: hero.screen.surahName
            textFormat: Text.PlainText
            color: Theme.current.tokens.heroTitle
            textStyle: TextStyle.Hero
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        VText {
            objectName: "heroArabicName"
            visible: hero.screen.arabicName.length > 0
            width: parent.width
            text: hero.screen.arabicName
            textFormat: Text.PlainText
            color: Theme.current.palette.gold
            textStyle: TextStyle.ScreenTitle
            face: TextStyle.Arabic
            horizontalAlignment: Text.AlignLeft
        }
        VText {
            objectName: "heroReciterName"
            width: parent.width
            text: hero.screen.reciterName
            textFormat: Text.PlainText
            color: Theme.current.tokens.heroText
            textStyle: TextStyle.Subtitle
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VText {
            objectName: "heroModeText"
            width: parent.width
            text: hero.screen.modeText
            textFormat: Text.PlainText
            color: Theme.current.tokens.heroSoftText
            textStyle: TextStyle.Body
            elide: Text.ElideRight
        }
    }

    PlayerHeroPlayOrb {
        id: orb
        objectName: "heroPlayOrb"
        anchors.right: parent.right
        anchors.rightMargin: 30
        anchors.verticalCenter: names.verticalCenter
        playing: hero.screen.isPlaying
        icon: hero.screen.playPauseIcon
        colors: hero.screen.heroPalette
    }

    // Bottom row.
    Row {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacing.xlPlus
        spacing: Theme.spacing.sm
        PlayerTrackMetaChip {
            icon: "sparkle"
            text: hero.screen.modeText
        }
        PlayerTrackMetaChip {
            icon: "flag"
            text: hero.screen.revelationText
        }
        PlayerTrackMetaChip {
            icon: "phone"
            text: hero.screen.texts.thisDevice
        }
    }
}
