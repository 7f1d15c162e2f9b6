/*
 * Holds the privacy policy as one constant block of text and turns it into rows of title and body
 * for a list. The text is built once, on first request, and shared by reference from then on. Each
 * screen state reads it in its constructor and fills its own row model there, sections first and
 * the note about the desktop build last. Nothing here changes the text or the rows afterwards, and
 * the strings are not passed through translation.
 */
#include "app/screens/privacy_policy_screen.h"

#include <QVariantMap>

namespace vorlan {

// The braces fill the fields by position, so the order of the blocks must match the field order of
// the struct: heading, date line, introduction, short points, titled sections, build note. The
// build note refers to sections by number, counted from 1: section 1 is "Information we handle", 3
// is "Notifications and permissions" and 6 is "Retention". Adding, removing or moving a section
// means checking those numbers in the note too.
const PrivacyPolicyText &PrivacyPolicyText::policy() {
    static const PrivacyPolicyText text{
        QStringLiteral("VORLAN Privacy Policy"),
        QStringLiteral("Last updated: April 22, 2026"),
        QStringLiteral("This summary explains what data VORLAN handles to deliver Quran recitations, library "
                       "content, and optional notifications."),
        {
            QStringLiteral("VORLAN does not require an account to listen to recitations."),
            QStringLiteral("The app stores playback preferences and recent state locally on your device."),
            QStringLiteral("Prayer times may use device location, or an approximate IP-based location if "
                           "permission is denied."),
            QStringLiteral(
                "Our servers and audio providers may receive technical data like IP address and device "
                "details needed to deliver audio streams."),
            QStringLiteral("Notification permissions are optional and only used for in-app announcements and "
                           "playback-related alerts."),
            QStringLiteral("VORLAN does not sell your personal data."),
        },
        {
            {QStringLiteral("Information we handle"),
             QStringLiteral(
                 "VORLAN is designed for listening without creating an account. We do not ask for your "
                 "name, email address, password, or payment information in the app. The app may store "
                 "local settings such as your selected reciter, playback preferences, and cached "
                 "playback state on your device.")},
            {QStringLiteral("Network and server data"),
             QStringLiteral(
                 "When you use VORLAN, our backend and the audio services that deliver recitations can "
                 "receive technical information that is commonly sent over the internet, such as your "
                 "IP address, request timestamps, app version, and device or browser metadata. We use "
                 "that information to serve audio, keep the service secure, diagnose errors, and "
                 "operate the app.")},
            {QStringLiteral("Notifications and permissions"),
             QStringLiteral(
                 "On Android, VORLAN may request notification permission when you start playback so it "
                 "can show playback controls and app announcements. Audio playback uses a foreground "
                 "service so recitations can continue while the app is in the background. We do not "
                 "use push notifications for advertising.")},
            {QStringLiteral("Location and prayer times"),
             QStringLiteral(
                 "If you open prayer times, VORLAN may request location permission to calculate times "
                 "for your area. If you deny access, the app can use an approximate IP-based location "
                 "instead. Last known location data is stored locally on your device so prayer times "
                 "can still work offline. We do not sell location data.")},
            {QStringLiteral("Sharing and third parties"),
             QStringLiteral(
                 "VORLAN relies on third-party infrastructure to deliver parts of the service, including "
                 "hosting providers and Quran audio/content providers. Those services may process "
                 "technical data needed to deliver audio and API responses. We do not sell your "
                 "personal data.")},
            {QStringLiteral("Retention"),
             QStringLiteral(
                 "Preferences saved on your device remain there until you clear app data or uninstall "
                 "the app. Server-side technical logs and operational records are kept only as long as "
                 "reasonably needed for security, troubleshooting, and service operations.")},
            {QStringLiteral("Contact"),
             QStringLiteral(
                 "For privacy questions or requests, use the developer contact details listed on the "
                 "Google Play listing for VORLAN.")},
        },
        {QStringLiteral("About this desktop build"),
         QStringLiteral(
             "The policy above is published as it stands; on this desktop build a few of its sentences "
             "read differently. Notifications also carry the prayer call alarms you turn on, not only "
             "announcements and playback alerts. The reciter request form asks for your name and a way "
             "to reach you, both optional, although section 1 says no name is asked for. The sentences "
             "on background audio (section 3) and on uninstalling (section 6) speak of other platforms: "
             "here recitations play while the app runs, and preferences stay in the app's data folder "
             "until you remove it, also after the app is removed.")},
    };
    // The reference stays valid until the program's static objects are destroyed, because the text
    // is a function-local static. Its first initialisation is thread-safe under the language
    // rules.
    return text;
}

// The model is created with the names "title" and "body", and the row maps below use the same two
// as keys. Rename them together, or the rows and the model no longer agree.
PrivacyPolicyScreenState::PrivacyPolicyScreenState(QObject *parent)
    : QObject(parent), m_sections(new RowsModel({"title", "body"}, this)) {
    // Bound by reference, so the shared text is not copied as a whole.
    const PrivacyPolicyText &policy = PrivacyPolicyText::policy();
    // Rows follow the order of the sections, which keeps the numbers quoted in the build note
    // true: section 3 sits at row index 2.
    QList<QVariantMap> rows;
    for (const PrivacySection &section : policy.sections)
        rows << QVariantMap{{QStringLiteral("title"), section.title}, {QStringLiteral("body"), section.body}};
    // The build note goes in as an ordinary row after the loop. With the seven sections above it
    // becomes the eighth row, at index 7, and nothing in its map marks it as different from a
    // section.
    rows << QVariantMap{{QStringLiteral("title"), policy.buildNote.title},
                        {QStringLiteral("body"), policy.buildNote.body}};
    // The complete list is handed over in one call, after the note has been added. The local list
    // is moved from here, so it must not be read after this line.
    m_sections->setRows(std::move(rows));
}

} // namespace vorlan
