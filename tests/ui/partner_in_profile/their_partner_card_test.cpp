// The partner card button of another person's full profile over the fake backend: who gets it,
// the one request behind it across the profile's rebuilds, and the sheet or side panel it opens
// with the card in its read-only form.
#include "../partners/partner_fixture.h"

#include "support/named_cases.h"

#include "ui/partner_in_profile/their_partner_card.h"
#include "ui/partners/partner_card.h"
#include "ui/common/modal_layer.h"
#include "ui/partners/partner_panel.h"
#include "ui/profiles/full_profile.h"

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace tarvolin {

namespace {

// The same path serves whoever is asked about; the person goes in the query as `id`.
constexpr const char *kPlayerPath = "/api/v1/partners/player";

// Two is a friend, Three is blocked.
QByteArray peopleReady(bool partners)
{
    // Without partners the features are an empty list rather than absent. The relationships stay
    // the same, so the feature alone makes the difference between the cases.
    return readyJson(kGuilds, QByteArray(R"("features":[)") + (partners ? R"("partners")" : "") + "],"
                                  R"("relationships":[{"account_id":"2","username":"two","display_name":"Two","kind":"friend"},)"
                                  R"({"account_id":"3","username":"three","display_name":"Three","kind":"blocked"}])");
}

// Gives the profiles and cards a window to live in and answers the requests that a full profile
// makes about its person.
class TheirCard : public WorkspaceFixture
{
protected:
    TheirCard()
    {
        // Matched by prefix, so one answer does for any person's id. An empty optional means that
        // the fallback has nothing to say about the request.
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.startsWith("/api/v1/people/"))
                return FakeReply::json(200, R"({"created_at":"2025-01-01T00:00:00Z","mutual_guilds":[],"mutual_friends":[]})");
            return std::nullopt;
        });
        // Wide enough for the side panel, which starts at 600; the tests that do not resize the
        // window rely on this.
        window.resize(1000, 700);
    }

    void start(bool partners = true) { ready(peopleReady(partners)); }

    // An unknown id gives an empty Member and no failure here, so the ids must be those in
    // peopleReady().
    Member personOf(const QString &accountId) const { return store->people().person(accountId).value_or(Member{}); }

    qsizetype cardRequests() const { return backend.requestsTo("GET", kPlayerPath).size(); }

    // The card's button, once it may be pressed.
    QPushButton *shownButton(const TheirPartnerCard &card) const
    {
        // The button is missing until the answer has come, so it is checked before it is used.
        // Visibility is judged relative to the window, which must be an ancestor of the card.
        // After a timeout the caller gets nullptr.
        return waitUntil([&] { return card.button() && card.button()->isVisibleTo(&window); }) ? card.button() : nullptr;
    }

    CardPanel *openSheet() const
    {
        // Opening takes a few turns of the event loop, so the search is repeated until a sheet is
        // found and visible.
        CardPanel *sheet = nullptr;
        waitUntil([&] { return (sheet = window.findChild<CardPanel *>()) && sheet->isVisible(); });
        return sheet;
    }

    // Closes the sheet by its close action and waits until it has gone from the window.
    void closeSheet(CardPanel *sheet)
    {
        // The sheet may be deleted while the events run. The QPointer then turns null, and either
        // that or a hidden sheet counts as closed.
        QPointer<CardPanel> open(sheet);
        sheet->findChild<QToolButton *>(QStringLiteral("sheet-close"))->click();
        EXPECT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    }

    // Destroyed before the store in the base class, together with the profiles and cards that were
    // made as its children.
    QWidget window;
};

// Whose profile is opened, what the card request is answered with, and whether a button should
// come of it.
struct ProfileCase
{
    const char *name;
    bool partners;
    const char *person;
    int status;   // of the card's answer; 0: no card asked
    bool button;
};

// A 404 and a 500 look the same to the user: no button and no message. In the last two rows the
// card widget is not made at all, once because of the person and once because of the feature.
const ProfileCase kProfiles[] = {
    {"AFriendWithACard", true, "2", 200, true},
    {"NoCardToSee", true, "2", 404, false},
    {"AFailureIsNotReported", true, "2", 500, false},
    {"ABlockedPersonIsNotAsked", true, "3", 0, false},
    {"FeatureOffAsksNobody", false, "2", 0, false},
};

class ProfileCards : public TheirCard, public testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileCards, ShowTheButtonOnlyForACardAndAskOnceAcrossRebuilds)
{
    const ProfileCase &c = GetParam();
    start(c.partners);
    // With status 0 this answer goes unused, as the test then expects no request.
    backend.on("GET", kPlayerPath,
               c.status == 200 ? FakeReply::json(200, partner_json::suggestion("62"))
                               : FakeReply::json(c.status, R"({"error":"no_such_player"})"));
    auto *profile = new FullProfile(*store, personOf(QString::fromLatin1(c.person)), nullptr, full_profile::First, &window);
    profile->resize(760, 560);
    window.show();
    profile->show();
    // The tabs appear only when the profile has been built; a search for the card before that
    // would find nothing in any case.
    ASSERT_TRUE(waitUntil([&] { return profile->tabs() != nullptr; }));
    auto *card = profile->findChild<TheirPartnerCard *>();
    if (c.status == 0) {
        EXPECT_EQ(card, nullptr);
        EXPECT_EQ(cardRequests(), 0);
        return;
    }
    ASSERT_NE(card, nullptr);
    // Settled means answered, well or badly. Without this wait a missing button could just mean
    // that the answer is still on its way.
    ASSERT_TRUE(waitUntil([&] { return card->settled(); }));
    const QUrlQuery query = backend.requestsTo("GET", kPlayerPath).first().queryItems();
    EXPECT_EQ(query.queryItemValue("id"), c.person);
    // Only the presence of the zone is checked, since its value depends on the machine that runs
    // the test.
    EXPECT_TRUE(query.hasQueryItem("zone"));
    // Stacked and side by side again: the same answer stays in use.
    profile->resize(600, 560);
    // Going to 600 and back to 760 makes the profile rebuild its layout twice. The same pointer
    // afterwards shows that the card was carried over and not made anew.
    profile->resize(760, 560);
    EXPECT_EQ(profile->findChild<TheirPartnerCard *>(), card);
    if (c.button) {
        ASSERT_NE(shownButton(*card), nullptr);
        EXPECT_EQ(card->button()->text(), "Partner card");
    } else {
        // No button and no gap where it would be.
        EXPECT_FALSE(card->isVisibleTo(&window));
        EXPECT_EQ(card->button(), nullptr);
    }
    // Counted after the rebuilds, so a second request caused by them would show up here.
    EXPECT_EQ(cardRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Partners, ProfileCards, testing::ValuesIn(kProfiles), CaseName());

TEST_F(TheirCard, TheOwnProfileHasNoCardButton)
{
    start();
    // Partners is on and the answers are the usual ones, so the missing card comes from the
    // account being the user's own.
    FullProfile profile(*store, Member{.accountId = MessageId(QStringLiteral("1")), .username = "me", .displayName = "Me"},
                        nullptr, full_profile::First);
    ASSERT_TRUE(waitUntil([&] { return profile.tabs() != nullptr; }));
    EXPECT_EQ(profile.findChild<TheirPartnerCard *>(), nullptr);
    EXPECT_EQ(cardRequests(), 0);
}

// A window width and the form in which the card should open at it.
struct SheetCase
{
    const char *name;
    int width;
    bool panel;
};

// The two widths stand one pixel apart on either side of the limit, which belongs to the side
// panel.
const SheetCase kSheets[] = {
    {"BottomSheetAt599", 599, false},
    {"SidePanelAt600", 600, true},
};

class CardSheets : public TheirCard, public testing::WithParamInterface<SheetCase> {};

TEST_P(CardSheets, OpenTheReadOnlyCard)
{
    const SheetCase &c = GetParam();
    start();
    backend.on("GET", kPlayerPath, FakeReply::json(200, partner_json::suggestion("62")));
    // The width is set before the press, as the form is expected to follow the window's width at
    // that time.
    window.resize(c.width, 700);
    auto *card = new TheirPartnerCard(*store, QStringLiteral("2"), &window);
    window.show();
    QPushButton *button = shownButton(*card);
    ASSERT_NE(button, nullptr);
    button->click();
    CardPanel *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    bool inPanel = false;
    // The same CardPanel is used in both forms, so its ancestors tell whether it stands in the
    // side panel.
    for (QWidget *at = sheet; at; at = at->parentWidget())
        inPanel = inPanel || qobject_cast<PartnerPanel *>(at);
    EXPECT_EQ(inPanel, c.panel);
    // The reverse check: the dialog exists for the bottom sheet and must not be made along with
    // the panel.
    EXPECT_EQ(window.findChild<QDialog *>(QStringLiteral("partner-sheet")) != nullptr, !c.panel);
    auto *shown = sheet->findChild<PartnerCard *>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->suggestion().id, "62");
    // Read only: the person, without Message, Skip or the decisions.
    for (const char *absent : {"partner-message-button", "partner-skip", "partner-more"})
        EXPECT_EQ(sheet->findChild<QWidget *>(QString::fromLatin1(absent)), nullptr) << absent;
    // Both forms close by the same button.
    closeSheet(sheet);
}

INSTANTIATE_TEST_SUITE_P(Partners, CardSheets, testing::ValuesIn(kSheets), CaseName());

TEST_F(TheirCard, TheSidePanelStandsInFrontOfTheProfile)
{
    start();
    backend.on("GET", kPlayerPath, FakeReply::json(200, partner_json::suggestion("62")));
    window.show();
    openFullProfile(&window, *store, personOf("2"), nullptr);
    TheirPartnerCard *card = nullptr;
    // The profile is built after its own request, so the card has to be waited for before its
    // button can be.
    ASSERT_TRUE(waitUntil([&] { return (card = window.findChild<TheirPartnerCard *>()) != nullptr; }));
    QPushButton *button = shownButton(*card);
    ASSERT_NE(button, nullptr);
    button->click();
    CardPanel *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto *layer = window.findChild<ModalLayer *>();
    auto *panel = window.findChild<PartnerPanel *>();
    ASSERT_TRUE(layer && panel);
    // Once the layers have put themselves in order (on zero timers), the panel stands last in
    // the window's list, which is the front.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    // QObject lists children from back to front for widgets, and indexOf() looks at direct
    // children only, so both must belong to the window itself.
    EXPECT_GT(window.children().indexOf(panel), window.children().indexOf(layer));
    closeSheet(sheet);
    // Closing the panel takes away the card alone; the profile under it stays open.
    EXPECT_TRUE(layer->isVisible());
}

} // namespace

} // namespace tarvolin
