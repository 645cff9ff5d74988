// First steps: the picker's goals and layout, and the intro state through the store: what each
// choice stores, the feature gate, and a failed store that keeps the state.
#include "state/workspace_fixture.h"

#include "state/store/account.h"
#include "ui/common/snack_bars.h"
#include "ui/first_steps/first_steps.h"
#include "ui/first_steps/first_steps_pane.h"
#include "ui/first_steps/goal_card.h"
#include "ui/first_steps/intro_flow.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QPushButton>

namespace tarvolin {

namespace {

// The third argument tells whether teams are offered. The first goal is chosen from the start and
// names the main button, so without teams the choice falls to Friends.
TEST(FirstStepsPicker, OffersFourGoalsWithTeamsAndThreeWithout)
{
    FirstSteps withTeams([](FirstGoal) {}, [] {}, true);
    EXPECT_EQ(withTeams.cards().size(), 4);
    EXPECT_EQ(withTeams.goal(), FirstGoal::Team);
    EXPECT_EQ(withTeams.mainButton()->text(), "Find a team");
    FirstSteps without([](FirstGoal) {}, [] {}, false);
    EXPECT_EQ(without.cards().size(), 3);
    EXPECT_EQ(without.goal(), FirstGoal::Friends);
    EXPECT_EQ(without.mainButton()->text(), "Add a friend");
}

// A click on a card changes the choice and the main button's text. The goal's callback runs when
// the main button is clicked, and "later" has a callback of its own.
TEST(FirstStepsPicker, TheChosenCardNamesTheMainButtonAndGoesWithIt)
{
    std::optional<FirstGoal> went;
    int later = 0;
    FirstSteps picker([&](FirstGoal goal) { went = goal; }, [&] { ++later; }, false);
    picker.cards().last()->click();   // "I have an invite"
    EXPECT_EQ(picker.mainButton()->text(), "Enter the invite");
    EXPECT_TRUE(picker.cards().last()->isChecked());
    EXPECT_FALSE(picker.cards().first()->isChecked());
    picker.mainButton()->click();
    EXPECT_EQ(went, FirstGoal::Invite);
    picker.laterButton()->click();
    EXPECT_EQ(later, 1);
}

struct WidthCase
{
    const char *name;
    int width;
    bool teams;
    // The number of cards in each row, from the top.
    QList<int> rows;
};

// The threshold lies between 519 and 520 px: below it the cards stack, from it on they stand in
// pairs. Three cards in pairs make a row of two and a row of one.
const WidthCase kWidths[] = {
    {"narrow_stacks", 519, true, {1, 1, 1, 1}},
    {"wide_pairs", 520, true, {2, 2}},
    {"odd_card_beside_an_empty_place", 520, false, {2, 1}},
};

class FirstStepsWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(FirstStepsWidths, LayTheCardsOut)
{
    FirstSteps picker([](FirstGoal) {}, [] {}, GetParam().teams);
    picker.resize(GetParam().width, 600);
    // Qt holds back the resize event of a hidden widget until it is shown, so the rows are read
    // after this.
    picker.show();
    EXPECT_EQ(picker.cardRows(), GetParam().rows);
    EXPECT_EQ(picker.isNarrow(), GetParam().width < 520);
}

INSTANTIATE_TEST_SUITE_P(FirstSteps, FirstStepsWidths, testing::ValuesIn(kWidths), CaseName());

// An account with the intro state and features READY gives it, and no servers or friends unless
// asked for.
class IntroTest : public WorkspaceFixture
{
protected:
    // The features argument is a JSON array as text, so "[]" turns the feature off. The guilds are
    // empty by default because a newcomer who already has a server is not shown the picker.
    void readyAs(const QByteArray &intro, const QByteArray &features = R"(["first_steps"])",
                 const QByteArrayList &guilds = {})
    {
        ready(R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online","intro":")" + intro
              + R"("},"guilds":[)" + guilds.join(',') + R"(],"private_channels":[],"relationships":[],"features":)"
              + features + "}");
    }

    // The same user as in readyAs with another intro state, as the server's answer to a stored
    // change.
    QByteArray meWithIntro(const QByteArray &intro) const
    {
        return R"({"id":"1","username":"me","display_name":"Me","status":"online","intro":")" + intro + R"("})";
    }

    // Gathers the bodies of the intro requests alone, in order, so an extra or repeated store
    // shows up as an extra entry.
    QList<QByteArray> introBodies() const
    {
        QList<QByteArray> bodies;
        for (const FakeRequest &request : backend.requests()) {
            if (request.method == "PUT" && request.path == "/api/v1/me/intro")
                bodies.append(request.body);
        }
        return bodies;
    }
};

// Later and LaterFromRow make the same call on the flow. They differ in the state that it starts
// from.
enum class Event { Later, Go, Dismiss, LaterFromRow };

// One step from a stored state: what is sent to the server, and which of the picker and the row is
// on show afterwards.
struct TransitionCase
{
    const char *name;
    QByteArray from;
    Event event;
    std::optional<QByteArray> stored;   // none: nothing is sent
    bool picker;                        // shown after the event
    bool row;
};

// Postponing "new" stores "later" and brings the row. Going to a goal stores "done" and dismissing
// stores "skipped", and both hide everything. Postponing from "later" would store the same state
// again, so nothing is sent and just the picker closes.
const TransitionCase kTransitions[] = {
    {"new_later", "new", Event::Later, "later", false, true},
    {"new_goal", "new", Event::Go, "done", false, false},
    {"later_goal_from_row", "later", Event::Go, "done", false, false},
    {"new_dismissed", "new", Event::Dismiss, "skipped", false, false},
    {"later_dismissed", "later", Event::Dismiss, "skipped", false, false},
    {"later_again_only_closes", "later", Event::LaterFromRow, std::nullopt, false, true},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring a second testing::Test
// base beside the one from the fixture.
class IntroTransitions : public IntroTest, public testing::WithParamInterface<TransitionCase> {};

TEST_P(IntroTransitions, StoreTheNextState)
{
    const TransitionCase &row = GetParam();
    readyAs(row.from);
    if (row.stored)
        backend.on("PUT", "/api/v1/me/intro", FakeReply::json(200, meWithIntro(*row.stored)));
    IntroFlow flow(*store);
    // The row's close button stands beside the row; a postponed picker comes back from the row.
    if (row.event == Event::Dismiss) {
        // A "new" account sees no row yet, while a "later" one does. The dismissal is called on
        // the flow directly, so both states can be tried.
        ASSERT_EQ(flow.showsRow(), row.from == "later");
    } else {
        if (row.from == "later")
            flow.openFromRow();
        // "new" opens the picker by itself. "later" needs the openFromRow() above first.
        ASSERT_TRUE(flow.showsPicker());
    }
    switch (row.event) {
    case Event::Later:
    case Event::LaterFromRow: runTask(flow.later()); break;
    case Event::Go: runTask(flow.go()); break;
    case Event::Dismiss: runTask(flow.dismiss()); break;
    }
    if (row.stored) {
        // Comparing the whole list also checks that the state was sent exactly once.
        ASSERT_EQ(introBodies(), QList<QByteArray>{R"({"state":")" + *row.stored + R"("})"});
        EXPECT_EQ(store->account().me().intro, QString::fromLatin1(*row.stored));
    } else {
        EXPECT_TRUE(introBodies().isEmpty());
    }
    EXPECT_EQ(flow.showsPicker(), row.picker);
    EXPECT_EQ(flow.showsRow(), row.row);
}

INSTANTIATE_TEST_SUITE_P(FirstSteps, IntroTransitions, testing::ValuesIn(kTransitions), CaseName());

TEST_F(IntroTest, WithoutTheFeatureNothingShowsWhateverTheState)
{
    readyAs("new", "[]");
    IntroFlow flow(*store);
    // The account itself says "new". With the feature off the flow reports "done", which keeps
    // both the picker and the row away.
    EXPECT_EQ(flow.intro(), "done");
    EXPECT_FALSE(flow.showsPicker());
    EXPECT_FALSE(flow.showsRow());
}

// Having a server changes what is shown for "new": the row takes the picker's place, though the
// account has stored no choice.
TEST_F(IntroTest, ANewcomerWithAServerSeesTheRowNotThePicker)
{
    readyAs("new", R"(["first_steps"])", {kGuilds[1]});
    IntroFlow flow(*store);
    EXPECT_FALSE(flow.showsPicker());
    EXPECT_TRUE(flow.showsRow());
}

TEST_F(IntroTest, AFailedStoreKeepsTheStateSaysWhyAndClosesThePicker)
{
    readyAs("later");
    backend.on("PUT", "/api/v1/me/intro", FakeReply::json(500, R"({"error":"internal"})"));
    QWidget window;
    window.resize(900, 700);
    auto *friends = new QLabel("Friends");
    friends->setTextFormat(Qt::PlainText);
    auto *pane = new FirstStepsPane(*store, friends, [](FirstGoal) {}, true, &window);
    pane->resize(window.size());
    window.show();
    ASSERT_NE(pane->row(), nullptr);
    // The state is "later", so the pane starts with the row and the picker has to be opened from
    // it.
    pane->row()->open();
    ASSERT_NE(pane->picker(), nullptr);
    pane->picker()->mainButton()->click();
    // The request runs in the background, so the message is awaited first. Once it is up, the
    // failure has been handled and the checks below see the final state.
    ASSERT_TRUE(waitUntil([&] { return SnackBars::find(&window) && !SnackBars::find(&window)->shownText().isEmpty(); }));
    EXPECT_FALSE(pane->flow().showsPicker());
    // The refused "done" must not be left in the store. With "later" kept, the row stays and the
    // choice can be made again.
    EXPECT_EQ(store->account().me().intro, "later");
    EXPECT_TRUE(pane->flow().showsRow());
}

} // namespace

} // namespace tarvolin
