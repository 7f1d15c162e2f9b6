import QtQuick
import Vorlan

// A card's 38-point mark: the provider's logo on a light plate, or, for a provider without one,
// a dark badge; both fall back to the hand-and-heart icon.
Item {
    id: mark

    // A resource address, or "" for the badge.
    property string logo: ""

    implicitWidth: 38
    implicitHeight: 38

    Rectangle {
        anchors.fill: parent
        visible: mark.logo !== ""
        radius: Theme.radius.smPlus
        color: Theme.current.tokens.logoPlate
        border.width: 1
        border.color: Theme.current.tokens.logoPlateBorder
        Image {
            id: picture
            anchors.fill: parent
            anchors.margins: 3
            source: mark.logo
            sourceSize.width: 64
            sourceSize.height: 64
            fillMode: Image.PreserveAspectFit
            smooth: true
            visible: status === Image.Ready
        }
        VIcon {
            anchors.centerIn: parent
            visible: picture.status === Image.Error
            name: "handHeart"
            size: 22
            color: Theme.current.palette.gold
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: mark.logo === ""
        radius: Theme.radius.smPlus
        border.width: 1
        border.color: Theme.current.tokens.accentTrack
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.current.tokens.donationBadgeStart }
            GradientStop { position: 1; color: Theme.current.tokens.donationBadgeEnd }
        }
        VIcon {
            anchors.centerIn: parent
            name: "handHeart"
            size: 22
            color: Theme.current.palette.gold
        }
    }
}
