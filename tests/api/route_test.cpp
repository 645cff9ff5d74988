/*
 * Runs the choice between two servers against local fake backends. The site's answer to "/route"
 * decides, and the health of the default server matters when the site gives no answer at all. A
 * table goes through the kinds of answer and silence; the tests after it cover a missing or equal
 * default server, and an Api that keeps the chosen address as its base for later requests.
 */
#include "api/api.h"
#include "api/route.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

enum class Choice { Site, Direct };

// How the site's "/route" and the default server's "/healthz" answer; none: cannot be reached.
struct RouteCase
{
    const char *name;
    std::optional<FakeReply> site;
    std::optional<FakeReply> direct;
    Choice expected;
    // Judged by what reaches the fake backend: in "both_down" the address is a closed port, so the
    // count is 0 whether or not a health check was tried.
    bool asksHealth;
};

// The direct server is chosen by status 200 with the lower-case word, blanks around it ignored: "
// direct\n" counts, while "DIRECT" or the right word under 201 leaves the site in place. Even a
// 503 is an answer and brings no health check; silence, a hang-up or a closed port does.
const RouteCase kRoutes[] = {
    {"direct_with_blanks", FakeReply::raw(200, " direct\n", "text/plain"), FakeReply::raw(200),
     Choice::Direct, false},
    {"capitals", FakeReply::raw(200, "DIRECT"), FakeReply::raw(200), Choice::Site, false},
    {"other_word", FakeReply::raw(200, "site"), FakeReply::raw(200), Choice::Site, false},
    {"direct_on_other_status", FakeReply::raw(201, "direct"), FakeReply::raw(200), Choice::Site,
     false},
    {"unavailable", FakeReply::raw(503, "direct"), FakeReply::raw(200), Choice::Site, false},
    {"site_silent_direct_up", FakeReply::silent(), FakeReply::raw(200), Choice::Direct, true},
    {"site_hangs_up_direct_up", FakeReply::hangUp(), FakeReply::raw(200), Choice::Direct, true},
    {"site_down_direct_up", std::nullopt, FakeReply::raw(200, "ok"), Choice::Direct, true},
    {"site_down_direct_sick", std::nullopt, FakeReply::raw(500), Choice::Site, true},
    {"site_down_direct_silent", std::nullopt, FakeReply::silent(), Choice::Site, true},
    {"both_down", std::nullopt, std::nullopt, Choice::Site, false},
};

class PickServer : public testing::TestWithParam<RouteCase>
{
protected:
    // A live backend for a scripted server, a closed port for an unreachable one.
    QUrl serve(FakeBackend &backend, const std::optional<FakeReply> &reply, const QByteArray &path)
    {
        // The backend object still exists here, but its address is not handed out, so its list of
        // requests stays empty.
        if (!reply)
            return FakeBackend::unreachableUrl();
        backend.on("GET", path, *reply);
        return backend.baseUrl();
    }

    QNetworkAccessManager client;
};

TEST_P(PickServer, LetsTheSiteDecideWhileItCan)
{
    FakeBackend site;
    FakeBackend direct;
    const QUrl siteUrl = serve(site, GetParam().site, "/route");
    const QUrl directUrl = serve(direct, GetParam().direct, "/healthz");
    const QUrl chosen = runTask(pickServer(siteUrl, directUrl, client, 300ms));
    EXPECT_EQ(chosen, GetParam().expected == Choice::Direct ? directUrl : siteUrl);
    EXPECT_EQ(direct.requestsTo("GET", "/healthz").size(), GetParam().asksHealth ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Route, PickServer, testing::ValuesIn(kRoutes), CaseName());

TEST(Route, WithoutADistinctDefaultServerAsksNobody)
{
    FakeBackend site;
    QNetworkAccessManager client;
    // With no second server, or the same one twice, there is nothing to choose, so not even
    // "/route" is asked for.
    EXPECT_EQ(runTask(pickServer(site.baseUrl(), std::nullopt, client)), site.baseUrl());
    EXPECT_EQ(runTask(pickServer(site.baseUrl(), site.baseUrl(), client)), site.baseUrl());
    EXPECT_TRUE(site.requests().isEmpty());
}

TEST(Route, StoresTheChoiceAsTheBase)
{
    FakeBackend site;
    FakeBackend direct;
    site.on("GET", "/route", FakeReply::raw(200, "direct"));
    direct.on("GET", "/api/v1/me", FakeReply::json(200, R"({"id":"1"})"));
    Api api(site.baseUrl(), direct.baseUrl());
    // The call returns the choice and also moves base() to it, while site() keeps the first
    // address. The request for "/me" proves the move, as only the direct backend has a reply set
    // for it.
    EXPECT_EQ(runTask(api.route()), direct.baseUrl());
    EXPECT_EQ(api.base(), direct.baseUrl());
    EXPECT_EQ(api.site(), site.baseUrl());
    EXPECT_EQ(runTask(api.get("/me"))["id"].text(), "1");
    // The port is enough to tell the two local backends apart.
    EXPECT_EQ(api.gateway().port(), direct.baseUrl().port());
}

} // namespace

} // namespace tarvolin
