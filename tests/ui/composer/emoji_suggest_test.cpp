// Emoji suggestions in the composer: ":name" before the caret lists the server's emoji and then
// built-in ones above the input; the keys move and pick; a pick is recorded as recently used; a
// sent message carries server emoji as tokens and an edited one shows them typed again.
#include "ui/composer/composer_fixture.h"
#include "ui/expressions/emoji_suggest.h"

#include "state/preferences/preferences.h"

#include "support/qt_printers.h"

#include <QTest>

namespace tarvolin {

namespace {

class EmojiSuggestions : public ComposerFixture
{
protected:
    void SetUp() override
    {
        backend.once("GET", "/api/v1/guilds/10/expressions",
                     FakeReply::json(200, R"({"emojis":[{"id":"42","name":"smile_cat","url":"https://cdn.example/42.png"},)"
                                          R"({"id":"7","name":"dance","url":"https://cdn.example/7.gif","animated":true}]})"));
        ComposerFixture::SetUp();
    }

    // The list shown; one that was closed may wait for its deletion.
    EmojiSuggest *list() const
    {
        for (EmojiSuggest *shown : composer->findChildren<EmojiSuggest *>())
            if (!shown->isHidden())
                return shown;
        return nullptr;
    }

    QStringList names() const
    {
        QStringList out;
        for (const EmojiChoice &choice : model().emojiChoices())
            out.append(choice.name());
        return out;
    }

    ComposerModel &model() const { return composer->model(); }
};

} // namespace

TEST_F(EmojiSuggestions, ColonAndTwoLettersListTheServersEmojiFirst)
{
    type(u"hi :smi"_qs);
    EXPECT_EQ(names(), QStringList({u"smile_cat"_qs, u"smile"_qs, u"smirk"_qs, u"smiling_tear"_qs, u"smiling_imp"_qs,
                                    u"slight_smile"_qs}));
    ASSERT_TRUE(waitUntil([&] { return list() != nullptr; }));
    EXPECT_EQ(list()->caption(), u"EMOJI FOR “:SMI”"_qs);
    type(u" "_qs);
    EXPECT_TRUE(model().emojiChoices().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return list() == nullptr; }));
}

TEST_F(EmojiSuggestions, ArrowsWrapAndEnterPicksAndRecords)
{
    type(u"hi :smi"_qs);
    press(Qt::Key_Up);   // from the first to the last
    EXPECT_EQ(model().choice(), 5);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(model().choice(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(text(), u"hi 😄 "_qs);
    EXPECT_TRUE(model().emojiChoices().isEmpty());
    EXPECT_TRUE(posts().isEmpty());   // Enter picked, it did not send
    EXPECT_EQ(store->preferences().recentEmoji(store->account().me().id), QStringList({u"😄"_qs}));
}

TEST_F(EmojiSuggestions, TabPicksAServerEmojiAndEscapeEmptiesTheList)
{
    type(u":da"_qs);
    press(Qt::Key_Tab);
    EXPECT_EQ(text(), u":dance: "_qs);
    EXPECT_EQ(store->preferences().recentEmoji(store->account().me().id), QStringList({u"dance:7"_qs}));
    type(u":sm"_qs);
    ASSERT_FALSE(model().emojiChoices().isEmpty());
    press(Qt::Key_Escape);
    EXPECT_TRUE(model().emojiChoices().isEmpty());
    EXPECT_EQ(text(), u":dance: :sm"_qs);
}

TEST_F(EmojiSuggestions, AClickOnARowPicksIt)
{
    type(u"go :smil"_qs);
    ASSERT_TRUE(waitUntil([&] { return list() && list()->isVisible(); }));
    QTest::mouseClick(list(), Qt::LeftButton, Qt::NoModifier, list()->rowRect(1).center());
    EXPECT_EQ(text(), u"go 😄 "_qs);
    EXPECT_TRUE(field().hasFocus());
}

TEST_F(EmojiSuggestions, MentionsComeBeforeEmoji)
{
    type(u"@"_qs);
    EXPECT_FALSE(model().mentions().isEmpty());
    EXPECT_TRUE(model().emojiChoices().isEmpty());
}

TEST_F(EmojiSuggestions, SentTextCarriesTokensAndEditingShowsThemTyped)
{
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(200, messageJson("600", "101", "1")));
    type(u":dance: and :smile_cat: :owl:"_qs);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(posts().first().json()["content"].text(), u"<a:dance:7> and <:smile_cat:42> :owl:"_qs);

    Message mine = arrive("601", "1");
    mine.content = u"<a:dance:7> <:gone:9>"_qs;
    composer->startEdit(mine);
    EXPECT_EQ(text(), u":dance: :gone:"_qs);
}

} // namespace tarvolin
