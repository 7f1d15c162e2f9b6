/*
 * Checks that a link is opened only when its scheme is on the list the caller passes. The fixture
 * registers a catcher as Qt's handler for the schemes in use, so an opened link lands in a list in
 * this process and not in a browser or mail program. Each case then compares both the returned
 * result and what the catcher saw.
 */
#include "host/plugins/desktop_link_opener.h"
#include "task_runner.h"

#include <QDesktopServices>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

// Qt calls the handler by its name, so the class needs Q_OBJECT and a real slot. That is also why
// the generated moc file is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> seen;
public Q_SLOTS:
    void handle(const QUrl &url) { seen << url; }
};

class DesktopLinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The forbidden schemes are caught too: if one slipped through, the test would see it and
        // the desktop would not.
        for (const char *scheme : {"https", "mailto", "tel", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "handle");
    }
    void TearDown() override {
        // The handlers point at the catcher, a member of this fixture, so they are removed before
        // it is destroyed.
        for (const char *scheme : {"https", "mailto", "tel", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    UrlCatcher catcher;
    DesktopLinkOpener opener;
};

TEST_F(DesktopLinkOpenerTest, OpensOnlyTheSchemesItsCallerAllows) {
    struct Case {
        const char *url;
        QStringList allowed;
        bool opened;
    };
    // Letter case does not matter on either side: HTTPS matches https, and MAILTO in the list
    // matches mailto. Text without a scheme and an empty text are refused.
    const Case cases[] = {
        {"https://example.org/pay?x=1", {"https", "http"}, true},
        {"HTTPS://example.org/", {"https"}, true},
        {"mailto:team@example.org", {"MAILTO"}, true},
        {"tel:+8801700000000", {"https"}, false},
        {"file:///etc/passwd", {"https", "mailto"}, false},
        {"javascript:alert(1)", {"https"}, false},
        {"no scheme at all", {"https"}, false},
        {"", {"https"}, false},
    };
    for (const Case &c : cases) {
        catcher.seen.clear();
        const bool opened = test::runTask(opener.openExternal(QUrl(QString::fromUtf8(c.url)), c.allowed));
        EXPECT_EQ(opened, c.opened) << c.url;
        // Counting the catcher's calls finds a link that was opened although false was returned,
        // and the reverse.
        EXPECT_EQ(catcher.seen.size(), c.opened ? 1 : 0) << c.url;
    }
}

} // namespace
} // namespace vorlan::plugins

#include "desktop_link_opener_test.moc"
