// The partner profile editor over the fake backend: a save sends the device's zone only with play
// windows and closes the page, a refused save keeps the draft and says why, the language and
// window limits, and a message of blanks that changes nothing.
#include "../partner_settings/partner_pages_fixture.h"

#include "ui/partner_profile/partner_check.h"
#include "ui/partner_profile/partner_profile_page.h"
#include "ui/partner_profile/window_row.h"
#include "ui/settings/save_bar.h"

#include "support/async.h"
#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace tarvolin {

namespace {

// Opens one part of the editor at a time and reads back what it wrote to the backend.
class ProfileEditor : public PartnerPagesFixture
{
protected:
    // The reference is good until the next call, which replaces the page. `backs` counts how often
    // the page asked to be closed.
    PartnerProfilePage &editor(PartnerProfilePart part)
    {
        m_page = std::make_unique<PartnerProfilePage>(*store, part, [this] { ++backs; });
        m_page->resize(700, 900);
        m_page->show();
        return *m_page;
    }

    // The profile object of the last profile write.
    QJsonObject lastProfile() const
    {
        // Other writes go to the same path, so the action tells them apart. Later matches
        // overwrite earlier ones, and without a match the object is empty.
        QJsonObject found;
        for (const FakeRequest &request : backend.requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (request.method == "POST" && request.path == kPartnersPath && body["action"].toString() == u"profile")
                found = body["profile"].toObject();
        }
        return found;
    }

    int backs = 0;
    // Destroyed before the base fixture's store, which the page refers to.
    std::unique_ptr<PartnerProfilePage> m_page;
};

// A device zone, whether the draft has play windows, and the zone expected in the write.
struct ZoneCase
{
    const char *name;
    QByteArray zone;
    bool windows;
    const char *sent;   // nullptr: no zone at all
};

// In a POSIX zone string a plus sign means west of Greenwich, so XYZ+05:30 is behind UTC by 5 * 60
// + 30 minutes and is sent as "-330". UTC is sent as "0", which is not the same as sending no
// zone. The last row has the first one's zone but no windows.
const ZoneCase kZones[] = {
    {"west_with_windows", "XYZ+05:30", true, "-330"},
    {"utc_with_windows", "UTC", true, "0"},
    {"no_windows", "XYZ+05:30", false, nullptr},
};

class ProfileSaves : public ProfileEditor, public testing::WithParamInterface<ZoneCase> {};

TEST_P(ProfileSaves, SendTheDevicesZoneOnlyWithWindowsAndCloseThePage)
{
    // Stays in force until the end of the test, so it covers both the making of the page and the
    // save.
    const ScopedTimeZone zone(GetParam().zone);
    start(partnerDocument(7, {}, R"("profile":{"message":"old","languages":["en"]})"));
    PartnerProfilePage &page = editor(PartnerProfilePart::Time);
    // A copy: the changes below reach the page only through set().
    PartnerProfile draft = page.draft();
    if (GetParam().windows)
        draft.windows = {PartnerWindow{.days = {4}, .from = 1200, .to = 1380}};
    draft.message = "new";
    page.set(draft);
    EXPECT_TRUE(page.dirty());
    EXPECT_TRUE(page.saveBar()->isVisibleTo(&page));
    backend.on("POST", kPartnersPath, FakeReply::json(200, partnerDocument(8, {}, R"("profile":{"message":"new"})")));
    // The backend's answer is registered before this, and the task has ended when the checks
    // follow.
    runTask(page.save());
    EXPECT_EQ(backs, 1);
    const QJsonObject sent = lastProfile();
    // The version is that of the document the draft was begun from, 7, and not the 8 that the
    // answer brings.
    EXPECT_EQ(sent["version"], 7);
    EXPECT_EQ(sent["message"], "new");
    if (GetParam().sent)
        EXPECT_EQ(sent["zone"], QString::fromLatin1(GetParam().sent));
    else
        EXPECT_FALSE(sent.contains("zone"));
}

INSTANTIATE_TEST_SUITE_P(PartnerProfile, ProfileSaves, testing::ValuesIn(kZones), CaseName());

TEST_F(ProfileEditor, ARefusedSaveKeepsTheDraftAndSaysWhy)
{
    start(partnerDocument(2, {}, R"("profile":{"message":"old"})"));
    PartnerProfilePage &page = editor(PartnerProfilePart::Message);
    page.messageField()->setPlainText("new words");
    ASSERT_TRUE(page.dirty());
    // Refuses one write. The read set next stands for the change made elsewhere, with a higher
    // version and another message.
    backend.once("POST", kPartnersPath, FakeReply::json(409, R"({"error":"conflict"})"));
    backend.on("GET", kPartnersPath, FakeReply::json(200, partnerDocument(3, {}, R"("profile":{"message":"elsewhere"})")));
    runTask(page.save());
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(page.error(), "Settings changed on another device. Showing the latest.");
    // The document read after the conflict says "elsewhere", but the user's own words stay in the
    // draft, so the save can be tried again.
    EXPECT_EQ(page.draft().message, "new words");
    EXPECT_TRUE(page.saveBar()->isVisibleTo(&page));
    // Any edit clears the text; the bar stays while the draft differs.
    page.messageField()->setPlainText("newer words");
    EXPECT_FALSE(page.error().has_value());
    EXPECT_TRUE(page.saveBar()->isVisibleTo(&page));
    // Leaves no request of the store running when the page is destroyed.
    ASSERT_TRUE(waitUntil([&] { return !store->partners().busy(); }));
}

TEST_F(ProfileEditor, FiveLanguagesAreTheMostAndTheFirstStaysFirst)
{
    start(partnerDocument(1));
    PartnerProfilePage &page = editor(PartnerProfilePart::Message);
    const QList<PartnerCheck *> &chips = page.languageChecks();
    // The languages are kept in the order of the presses and not of the chips: index 3 is "be",
    // pressed first and so listed first, then 0, 1, 5 and 6.
    for (const int at : {3, 0, 1, 5, 6})
        chips.at(at)->click();
    EXPECT_EQ(page.draft().languages, (QStringList{"be", "ru", "en", "de", "fr"}));
    const auto enabled = [&] {
        return std::count_if(chips.cbegin(), chips.cend(), [](const PartnerCheck *chip) { return chip->isEnabled(); });
    };
    // At the limit the five chosen chips stay enabled so that they can be taken off, and the
    // others are locked.
    EXPECT_EQ(enabled(), 5);
    chips.at(2)->click();   // disabled: nothing changes
    EXPECT_EQ(page.draft().languages.size(), 5);
    // Takes off "en". With four chosen there is room again, so the locked chips open and 15 are
    // enabled, while "be" keeps its place.
    chips.at(1)->click();
    EXPECT_EQ(enabled(), 15);
    EXPECT_EQ(page.draft().languages.first(), "be");
}

TEST_F(ProfileEditor, BlanksChangeNothingAndThePreviewSaysThereIsNoMessage)
{
    start(partnerDocument(1));
    PartnerProfilePage &page = editor(PartnerProfilePart::Message);
    // Blanks count as no message, which is what the document already has, so the draft does not
    // differ and the bar stays hidden.
    page.messageField()->setPlainText("   ");
    EXPECT_FALSE(page.dirty());
    EXPECT_TRUE(page.saveBar()->isHidden());
    EXPECT_EQ(page.preview()->text(), "No message: the block is not shown.");
}

TEST_F(ProfileEditor, SixWindowsAreTheMostAndAnEndOnTheStartMovesOn)
{
    start(partnerDocument(1));
    PartnerProfilePage &page = editor(PartnerProfilePart::Time);
    for (int i = 0; i < 6; ++i)
        page.addTimeButton()->click();
    EXPECT_EQ(page.draft().windows.size(), 6);
    // The button goes away at the limit, so a seventh window cannot be asked for.
    EXPECT_FALSE(page.addTimeButton()->isVisibleTo(&page));
    // Friday, Saturday, Sunday, Monday, Tuesday, Wednesday.
    EXPECT_EQ(page.draft().windows.at(2).days, (QList<std::int64_t>{6}));
    ASSERT_EQ(page.windowRows().size(), 6);
    WindowRow *row = page.windowRows().first();
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself to have the row take the new end.
    row->end()->setCurrentIndex(row->end()->findData(qint64(1200)));
    Q_EMIT row->end()->activated(row->end()->currentIndex());
    // An end equal to the start of 1200 would make an empty window, so it moves on by 60.
    EXPECT_EQ(page.draft().windows.first().to, 1260);
    // Found as the last button in the row, so this depends on the order in which the row makes its
    // buttons.
    page.windowRows().last()->findChildren<QAbstractButton *>().last()->click();   // its Remove
    EXPECT_EQ(page.draft().windows.size(), 5);
    EXPECT_TRUE(page.addTimeButton()->isVisibleTo(&page));
}

TEST_F(ProfileEditor, TheGamesPartSaysWhatItsButtonDoes)
{
    start(partnerDocument(1));
    PartnerProfilePage &page = editor(PartnerProfilePart::Games);
    EXPECT_EQ(page.chooseGamesButton()->text(), "Add a game");
    PartnerProfile draft = page.draft();
    // The id alone is enough for the game to be listed with its remove button.
    draft.games = {"730001"};
    page.set(draft);
    EXPECT_EQ(page.chooseGamesButton()->text(), "Edit selection");
    QAbstractButton *remove = nullptr;
    // The button is known by its tooltip; with one game in the draft there is one to find.
    for (QAbstractButton *found : page.findChildren<QAbstractButton *>()) {
        if (found->toolTip() == u"Remove the game")
            remove = found;
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_TRUE(page.draft().games.isEmpty());
    // Removing the last game brings back the words for an empty selection.
    EXPECT_EQ(page.chooseGamesButton()->text(), "Add a game");
    ASSERT_TRUE(waitUntil([&] { return !store->partners().busy(); }));
}

} // namespace

} // namespace tarvolin
