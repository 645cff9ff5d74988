// The play-invite composer on the fake backend: it opens as a side panel or a bottom sheet by the
// window's width, with the person's first game; the grid changes the game; a send through the
// store closes it and opens the conversation; a failed one keeps the draft with "Retry", or
// offers the open invite's conversation; the message goes trimmed; a composer closed while its
// send is on its way stays closed.
#include "partner_events_fixture.h"

#include "ui/partner_events/invite_draft.h"

#include "state/latch.h"
#include "state/store/place.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_panel.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <QCoroSignal>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

const QByteArray kCurrent =
    R"("current":{"id":"s1","player_id":"7","name":"Mira","games":[{"game_id":"g3","common":true},{"game_id":"g4"}]})";

QByteArray inviteJson(const QByteArray &state)
{
    return R"("invites":[{"id":"i1","channel_id":"300","from_id":"1","to_id":"7","game_id":"g4",)"
           R"("at":"2026-05-01T11:00:00Z","text":"hi","state":")"
           + state + R"("}])";
}

class Composer : public PartnerEventsFixture
{
protected:
    Composer()
    {
        read(partnerDoc(kCurrent));
    }

    ~Composer() override
    {
        if (InviteDraft *left = draft())
            Q_EMIT left->closeRequested();
        waitUntil([&] { return !opening || opening->isReady(); });
    }

    void open(int width, InviteDraft::OnSend onSend = {})
    {
        window.resize(width, 640);
        window.show();
        settleViews();
        if (onSend)
            opening = openInviteDraft(&window, *store, *partners().suggestion(), std::nullopt, std::move(onSend));
        else
            opening = composePlayInvite(&window, *store, *partners().suggestion());
        ASSERT_TRUE(waitUntil([&] { return draft() != nullptr; }));
        waitForCards();
    }

    InviteDraft *draft() const
    {
        for (InviteDraft *each : window.findChildren<InviteDraft *>()) {
            if (each->isVisible())
                return each;
        }
        return nullptr;
    }

    QString text(const char *name) const { return shownText(draft(), name); }

    QAbstractButton *button() const { return draft()->findChild<QAbstractButton *>("invite-draft-send"); }

    std::optional<QCoro::Task<>> opening;
};

TEST_F(Composer, OpensBesideTheWindowFrom600AndAsASheetBelowWithThePersonsFirstGame)
{
    open(600);
    EXPECT_TRUE(draft()->parentWidget() && window.findChild<PartnerPanel *>());
    EXPECT_EQ(draft()->pick(), "g3");
    EXPECT_EQ(text("invite-draft-game-title"), "Night Raid");
    EXPECT_EQ(text("invite-draft-common"), "Game in common");
    Q_EMIT draft()->closeRequested();
    ASSERT_TRUE(waitUntil([&] { return opening->isReady(); }));

    open(599);
    EXPECT_TRUE(window.findChild<QDialog *>("invite-draft-sheet"));
    // The grid picks a game that is not in common.
    draft()->findChild<QAbstractButton *>("invite-draft-change")->click();
    settleViews();
    PartnerGameIcon *other = nullptr;
    for (PartnerGameIcon *tile : draft()->findChild<QWidget *>("invite-draft-grid")->findChildren<PartnerGameIcon *>()) {
        if (tile->gameId() == "g4")
            other = tile;
    }
    ASSERT_NE(other, nullptr);
    other->click();
    settleViews();
    EXPECT_EQ(draft()->pick(), "g4");
    EXPECT_EQ(text("invite-draft-common"), "<none>");
    EXPECT_TRUE(draft()->findChild<QWidget *>("invite-draft-grid")->isHidden());
}

TEST_F(Composer, GivesItsWrappedLinesTheRoomTheyNeed)
{
    // The note under the message wraps in the panel: all of it shows, with nothing to scroll.
    open(800);
    auto *scroll = draft()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
}

TEST_F(Composer, ASendThroughTheStoreClosesItAndOpensTheConversation)
{
    open(800);
    draft()->message()->setPlainText("  I'm on at 9  ");
    backend.once("POST", kPartners, FakeReply::json(200, partnerDoc(kCurrent + "," + inviteJson("sent"))));
    EXPECT_EQ(button()->text(), "Send invite");
    button()->click();
    EXPECT_FALSE(button()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return opening->isReady(); }));
    EXPECT_EQ(writes(), QStringList{R"({"action":"send","id":"s1","game_id":"g3","text":"I'm on at 9"})"});
    EXPECT_EQ(store->place().channelId(), "300");
}

TEST_F(Composer, AFailedSendKeepsTheDraftForARetryOrOffersTheOpenInvite)
{
    open(800);
    draft()->message()->setPlainText("Raid?");
    backend.once("POST", kPartners, FakeReply::json(503, R"({"error":"unavailable"})"));
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return draft()->hasFailed(); }));
    EXPECT_EQ(text("invite-draft-failure-text"), "Not sent. The draft is kept — try again.");
    EXPECT_EQ(button()->text(), "Retry");
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(draft()->message()->toPlainText(), "Raid?");

    // A refusal because the two already have an open invite: the read that follows brings it.
    backend.once("POST", kPartners, FakeReply::json(409, R"({"error":"invite_open"})"));
    backend.on("GET", kPartners, FakeReply::json(200, partnerDoc(kCurrent + "," + inviteJson("sent"))));
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return button()->text() == "Open the conversation"; }));
    EXPECT_EQ(text("invite-draft-failure-text"),
              "You and Mira already have an open invite. A conversation holds only one.");
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return opening->isReady(); }));
    EXPECT_EQ(store->place().channelId(), "300");
}

TEST_F(Composer, SendsTheMessageTrimmedAndAClosedComposerIgnoresTheLateAnswer)
{
    QStringList sent;
    bool answer = false;
    Latch gate;
    auto onSend = [&](QString game, QString text) -> QCoro::Task<bool> {
        sent << game + ":" + text;
        co_await gate.wait();
        co_return answer;
    };
    open(800, onSend);
    draft()->message()->setPlainText("   \n  ");
    QPointer<InviteDraft> closing(draft());
    button()->click();
    EXPECT_EQ(sent, QStringList{"g3:"});
    EXPECT_TRUE(closing->isSending());
    // A second press while sending does nothing.
    closing->send();
    EXPECT_EQ(sent.size(), 1);
    Q_EMIT closing->closeRequested();
    ASSERT_TRUE(waitUntil([&] { return opening->isReady(); }));
    gate.open();
    settleViews();
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(Composer, KeepsAtMost300Characters)
{
    open(800);
    draft()->message()->setPlainText(QString(320, u'a'));
    EXPECT_EQ(draft()->message()->toPlainText().size(), InviteDraft::kMaxLength);
}

} // namespace

} // namespace tarvolin
