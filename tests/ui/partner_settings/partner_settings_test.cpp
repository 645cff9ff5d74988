// The partner settings over the fake backend: the Partners page among the account pages, its
// toggles and reserve through the save bar, the offline state, the sub-pages the store asks for
// once; the privacy block's notes; the alerts block by the server's features; and the sentences
// of who sees the account and until when offers are paused.
#include "partner_pages_fixture.h"

#include "l10n/l10n.h"
#include "design_system/segments.h"
#include "ui/partner_profile/partner_profile_page.h"
#include "ui/partner_profile/partner_rows.h"
#include "ui/partner_feedback/partner_choice.h"
#include "ui/partner_settings/partner_privacy.h"
#include "ui/partner_settings/partner_settings_words.h"
#include "ui/partner_settings/partners_settings.h"
#include "ui/partners/partner_card.h"
#include "ui/partners/partner_lists.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/toggle_switch.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>

namespace tarvolin {

namespace {

const L10n &english()
{
    return lookupL10n(QLocale(QLocale::English));
}

// The expected sentence for one set of stored flags; flags a case leaves out keep the defaults of
// PartnerSettings.
struct SummaryCase
{
    const char *name;
    PartnerSettings settings;
    const char *english;
};

// The flags rank: with showMe off the others don't matter, and with showGames off the hours, the
// week and the reviews are hidden too, even though showHours is on in "games_hidden". Only past
// both does the sentence list what is shown, in a fixed order.
const SummaryCase kSummaries[] = {
    {"not_shown_whatever_else", {.showMe = false, .showGames = true, .showHours = true, .showWeek = true, .showReviews = true},
     "You’re not suggested to other players."},
    {"games_hidden", {.showMe = true, .showGames = false, .showHours = true},
     "You can be suggested to other players. Your games list is hidden, and with it hours, the week and reviews."},
    {"games_and_week", {.showMe = true, .showGames = true, .showHours = false, .showWeek = true, .showReviews = false},
     "You can be suggested to other players. Shown: games, week in Tarvolin."},
    {"everything", {.showMe = true, .showGames = true, .showHours = true, .showWeek = true, .showReviews = true},
     "You can be suggested to other players. Shown: games, hours, week in Tarvolin, reviews."},
};

class VisibilitySummaries : public testing::TestWithParam<SummaryCase> {};

TEST_P(VisibilitySummaries, FollowTheStoredSettings)
{
    EXPECT_EQ(visibilitySummary(english(), GetParam().settings), QString::fromUtf8(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(PartnerSettings, VisibilitySummaries, testing::ValuesIn(kSummaries), CaseName());

// One end of a pause, with its sentence in both languages, since the day and the month are worded
// by locale.
struct PauseCase
{
    const char *name;
    QDateTime until;
    const char *english;
    const char *russian;
};

// A fixed present passed to the function under test, so the words "today" and "tomorrow" don't
// depend on the clock of the run. It lies two days before the new year, which lets one case cross
// it.
const QDateTime kNow(QDate(2026, 12, 30), QTime(18, 0));

// The day is told by date, not by hours left: 00:30 is six and a half hours after 18:00, yet it
// reads "tomorrow".
const PauseCase kPauses[] = {
    {"later_today", QDateTime(QDate(2026, 12, 30), QTime(23, 10)), "Team offers are paused until 23:10 today",
     "Предложения команд на паузе до 23:10 сегодня"},
    {"after_midnight", QDateTime(QDate(2026, 12, 31), QTime(0, 30)), "Team offers are paused until 00:30 tomorrow",
     "Предложения команд на паузе до 00:30 завтра"},
    // A pause beyond tomorrow says its day, never "tomorrow".
    {"next_year", QDateTime(QDate(2027, 1, 2), QTime(9, 0)), "Team offers are paused until 09:00 2 Jan",
     "Предложения команд на паузе до 09:00 2 янв."},
};

class PauseTexts : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseTexts, NameTheDayThePauseEnds)
{
    EXPECT_EQ(pausedUntilText(english(), GetParam().until, kNow), QString::fromUtf8(GetParam().english));
    EXPECT_EQ(pausedUntilText(lookupL10n(QLocale(QLocale::Russian)), GetParam().until, kNow),
              QString::fromUtf8(GetParam().russian));
}

INSTANTIATE_TEST_SUITE_P(PartnerAlerts, PauseTexts, testing::ValuesIn(kPauses), CaseName());

class PartnersPage : public PartnerPagesFixture
{
protected:
    PartnersSettings &page() { return content<PartnersSettings>(); }
    Drafts &drafts() { return frame().page()->drafts(); }
    void save()
    {
        frame().page()->saveBar()->saveButton()->click();
    }
};

// Opens the settings twice, with and without the feature, because the navigation is compared as it
// stands after each opening.
TEST_F(PartnersPage, StandsBetweenGamesAndConnectionsOnlyWithTheFeature)
{
    start(partnerDocument(1));
    const QStringList shown = openWithPartners().navigation();
    const qsizetype games = shown.indexOf("Games");
    ASSERT_GE(games, 0);
    // Taking three entries from "Games" on checks the order and that nothing stands between them.
    EXPECT_EQ(shown.mid(games, 3), (QStringList{"Games", "Partners", "Connections"}));
    settings->closeNow();
    // Applies the same account again without features, so the next opening must leave the page
    // out.
    store->account().apply(store->account().me(), {}, std::nullopt);
    EXPECT_FALSE(openWithPartners().navigation().contains("Partners"));
}

// Checks that edits stay in the drafts, that undoing one by hand leaves nothing to save, and that
// a save of two values doesn't lose either.
TEST_F(PartnersPage, TogglesAndTheReserveWaitForSave)
{
    start(partnerDocument(4, R"("receive":false,"reserve":3)"));
    openWithPartners(QStringLiteral("Partners"));
    // The first two clicks go to the row, the later one to the switch inside it; both must change
    // the same draft.
    page().receive()->click();
    EXPECT_TRUE(page().receive()->value());
    EXPECT_TRUE(drafts().isPending(PartnersSettings::kReceive));
    page().receive()->click();   // back to the stored value: nothing pending
    EXPECT_FALSE(drafts().dirty());
    EXPECT_TRUE(frame().page()->saveBar()->isHidden());

    page().receive()->toggle()->click();
    // The signal carries 4 while the selection becomes 5, and 5 is what the last write sends.
    // Don't read the argument as the reserve itself.
    Q_EMIT page().reserve()->picked(4);
    EXPECT_EQ(page().reserve()->selected(), QSet<int>{5});
    // Two drafts are pending here and nothing has been sent yet.
    EXPECT_TRUE(settingsPosts().isEmpty());
    // The reply must be in place before the save. It answers both writes and already holds the two
    // new values.
    backend.on("POST", kPartnersPath, FakeReply::json(200, partnerDocument(5, R"("receive":true,"reserve":5)")));
    save();
    // Each saved value writes the settings; the second write follows the first.
    ASSERT_TRUE(waitUntil([&] { return settingsPosts().size() == 2 && !store->partners().busy(); }));
    // The first write names version 4, the one the store read at the start.
    EXPECT_EQ(settingsPosts().first()["version"], 4);
    // The last write must carry both values; if it were built from the settings as they were
    // before the save, it would turn "receive" off again.
    const QJsonObject sent = settingsPosts().last();
    EXPECT_EQ(sent["receive"], true);
    EXPECT_EQ(sent["reserve"], 5);
    EXPECT_FALSE(drafts().dirty());
}

// Losing the network locks the two switches for taking part, while the reserve can still be
// drafted and the profile parts still be opened.
TEST_F(PartnersPage, OfflineKeepsTakingPartAsItIsButNotTheRest)
{
    start(partnerDocument(1, R"("receive":true,"show_me":false)"));
    openWithPartners(QStringLiteral("Partners"));
    // isVisibleTo() asks whether the note would show along with the page, so the check doesn't
    // depend on the window being on screen.
    EXPECT_TRUE(page().hiddenNote()->isVisibleTo(&page()));   // suggested to no one while receiving
    // Dropping the connection, rather than answering with an error status, is what brings the
    // Offline issue. The document read earlier stays in use.
    backend.on("GET", kPartnersPath, FakeReply::hangUp());
    store->partners().sync();
    ASSERT_TRUE(waitUntil([&] { return store->partners().issue() == SaveIssue::Offline; }));
    EXPECT_TRUE(page().issueNote()->isVisibleTo(&page()));
    EXPECT_EQ(page().issueNote()->text(), "No network. Changes will save once it’s back.");
    EXPECT_FALSE(page().receive()->isEnabled());
    EXPECT_FALSE(page().offers()->isEnabled());
    // Clicking a disabled button does nothing in Qt, so no draft may appear.
    page().receive()->click();
    EXPECT_FALSE(drafts().dirty());
    // Emitting the signal reaches the page's handler without a mouse, and the value must become a
    // draft even while offline.
    Q_EMIT page().reserve()->picked(0);
    EXPECT_TRUE(drafts().isPending(PartnersSettings::kReserve));
    EXPECT_TRUE(page().partLinks().first()->isEnabled());
}

// The store's two flags are requests to the page: opening it follows the flag and clears it, so
// the next opening starts at the list.
TEST_F(PartnersPage, TheStoresRequestsOpenTheirSubPageOnce)
{
    start(partnerDocument(1));
    // Set before the page opens, since the preview reads this path as soon as it is shown.
    backend.on("GET", "/api/v1/partners/preview", FakeReply::json(200, R"({"shown":true})"));
    store->partners().openPreview = true;
    openWithPartners(QStringLiteral("Partners"));
    EXPECT_EQ(page().shown(), PartnersSettings::Shown::Preview);
    EXPECT_FALSE(store->partners().openPreview);
    page().showList();
    EXPECT_EQ(page().shown(), PartnersSettings::Shown::List);
    settings->closeNow();

    // Nothing sets the flag again, so a second preview here would mean the first opening had left
    // it standing.
    openWithPartners(QStringLiteral("Partners"));
    EXPECT_EQ(page().shown(), PartnersSettings::Shown::List);
    settings->closeNow();

    store->partners().openWishes = true;
    openWithPartners(QStringLiteral("Partners"));
    EXPECT_EQ(page().shown(), PartnersSettings::Shown::Part);
    EXPECT_EQ(page().part(), PartnerProfilePart::Wishes);
    EXPECT_FALSE(store->partners().openWishes);
}

TEST_F(PartnersPage, TheExclusionsRowCountsThemAndOpensTheirPage)
{
    // The exclusions go in as `rest`, beside the settings, and the settings keep their defaults.
    start(partnerDocument(1, {}, R"("excluded":[{"id":"52","player_id":"9","name":"Rolf"},{"id":"53","player_id":"10","name":"Ada"}])"));
    openWithPartners(QStringLiteral("Partners"));
    EXPECT_EQ(page().exclusions()->value(), "2 people");
    page().exclusions()->click();
    EXPECT_EQ(page().shown(), PartnersSettings::Shown::Exclusions);
    // The cast checks the type of the page really shown, not just the value that shown() reports.
    ASSERT_NE(dynamic_cast<ExcludedPage *>(page().current()), nullptr);
    page().showList();
    EXPECT_EQ(page().shown(), PartnersSettings::Shown::List);
    // The new document has no exclusions, and the row of the page that is already open must follow
    // it.
    read(partnerDocument(2));
    EXPECT_EQ(page().exclusions()->value(), "None");
}

// With "shown" false the card is still built from the reply, but under a graphics effect and with
// a note beside it.
TEST_F(PartnersPage, ThePreviewIsTheOwnCardFadedWhileNobodyGetsIt)
{
    start(partnerDocument(1));
    backend.on("GET", "/api/v1/partners/preview",
               FakeReply::json(200, R"({"shown":false,"id":"p1","player_id":"1001","name":"Mira","company":"duo",)"
                                    R"("games":[],"common_count":0,"visible_count":0})"));
    openWithPartners(QStringLiteral("Partners"));
    page().openPreview();
    // The card comes only after the reply to the preview request, so it is waited for and then
    // looked up by its object name.
    ASSERT_TRUE(waitUntil([&] { return page().current()->findChild<PartnerCard *>("card") != nullptr; }));
    const auto *card = page().current()->findChild<PartnerCard *>("card");
    EXPECT_EQ(card->suggestion().name, "Mira");
    EXPECT_NE(card->graphicsEffect(), nullptr);
    EXPECT_NE(page().current()->findChild<QWidget *>("notShown"), nullptr);
}

// The notes follow two sources. The leaving note compares the draft with the stored value and
// comes and goes with the clicks; the not-shown note looks at the stored value alone, so a draft
// that turns show_me off doesn't bring it up.
TEST_F(PartnersPage, PrivacyNotesFollowTheStoredAndTheDraftedValues)
{
    start(partnerDocument(1, R"("show_me":true,"show_games":true)"));
    openWithPartners(QStringLiteral("Data & privacy"));
    auto &privacy = content<PartnerPrivacy>();
    EXPECT_FALSE(privacy.leavingNote()->isVisibleTo(&privacy));
    EXPECT_TRUE(privacy.leavingLine()->isVisibleTo(&privacy));
    privacy.toggle(PartnerPrivacy::kShowMe)->click();
    EXPECT_TRUE(privacy.leavingNote()->isVisibleTo(&privacy));
    EXPECT_FALSE(privacy.leavingLine()->isVisibleTo(&privacy));
    EXPECT_FALSE(privacy.notShownNote()->isVisibleTo(&privacy));   // stored on, whatever the draft says
    privacy.toggle(PartnerPrivacy::kShowMe)->click();
    EXPECT_FALSE(privacy.leavingNote()->isVisibleTo(&privacy));

    privacy.toggle(PartnerPrivacy::kShowGames)->click();
    EXPECT_TRUE(privacy.gamesHiddenNote()->isVisibleTo(&privacy));
    privacy.toggle(PartnerPrivacy::kShowHours)->click();   // still usable while the list is hidden
    EXPECT_TRUE(privacy.toggle(PartnerPrivacy::kShowHours)->value());
}

// The features a server announces and which of the two optional groups of controls must then
// exist.
struct AlertsCase
{
    const char *name;
    QByteArray features;
    bool ratingSwitch;
    bool offerChoices;
};

// "feedback" brings the rating switch and "game_sessions" the offer choices. Each is missing once,
// so a group tied to the wrong feature fails a case.
const AlertsCase kAlerts[] = {
    {"partners_and_teams", R"("features":["partners","game_sessions"])", false, true},
    {"partners_without_teams", R"("features":["partners","feedback"])", true, false},
    {"everything", kPartnerFeatures, true, true},
};

// The fixture is a gtest fixture already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in testing::Test a second time.
class AlertsBlock : public PartnerPagesFixture, public testing::WithParamInterface<AlertsCase> {};

TEST_P(AlertsBlock, HoldsWhatTheFeaturesAllow)
{
    start(partnerDocument(1), GetParam().features);
    PartnerAlerts alerts(*store, preferences);
    EXPECT_EQ(alerts.askRating() != nullptr, GetParam().ratingSwitch);
    EXPECT_EQ(alerts.popupChoice() != nullptr, GetParam().offerChoices);
    // Without the offer choices the pause text and the layout of the choices are not looked at.
    if (!alerts.popupChoice())
        return;
    // The 24 characters end inside "paused", so the check covers the state and leaves the rest of
    // the sentence free.
    EXPECT_EQ(alerts.pauseText()->text().left(24), "Team offers are not paus");
    // Shown before resizing, because Qt holds back a hidden widget's resize event until it is
    // shown.
    alerts.show();
    // 520 is the first width with the choices side by side, so one pixel less must still stack
    // them.
    alerts.resize(519, 400);
    ASSERT_TRUE(waitUntil([&] { return alerts.width() == 519; }));
    EXPECT_FALSE(alerts.sideBySide());
    alerts.resize(520, 400);
    ASSERT_TRUE(waitUntil([&] { return alerts.width() == 520; }));
    EXPECT_TRUE(alerts.sideBySide());
}

INSTANTIATE_TEST_SUITE_P(PartnerAlerts, AlertsBlock, testing::ValuesIn(kAlerts), CaseName());

TEST_F(PartnersPage, LiftingThePauseActsAtOnce)
{
    // Taken from the real clock, unlike kNow, because the block is given no time of its own. An
    // hour ahead keeps the pause running throughout the test.
    const QByteArray until = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate).toLatin1();
    start(partnerDocument(1, {}, R"("paused_until":")" + until + R"(")"));
    PartnerAlerts alerts(*store, preferences);
    alerts.show();
    EXPECT_TRUE(alerts.pauseText()->text().startsWith("Team offers are paused until "));
    ASSERT_TRUE(alerts.liftButton()->isVisibleTo(&alerts));
    // The reply has no "paused_until", and that absence is what ends the pause in the store.
    backend.on("POST", kPartnersPath, FakeReply::json(200, partnerDocument(2)));
    alerts.liftButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->partners().pausedUntil() && !store->partners().busy(); }));
    EXPECT_TRUE(alerts.pauseText()->text().startsWith("Team offers are not paused."));
    EXPECT_FALSE(alerts.liftButton()->isVisibleTo(&alerts));
}

} // namespace

} // namespace tarvolin
