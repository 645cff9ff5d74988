#include "ui/server_expressions/expression_pages_fixture.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "ui/common/elided_label.h"
#include "ui/server_expressions/emoji_box.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/sticker_settings.h"
#include "ui/text/emoji_forms.h"

#include <QLineEdit>
#include <QTest>

namespace tarvolin {

namespace {

QByteArray stickerJson(const QByteArray &id, const QByteArray &name, const QByteArray &emoji = "🐱",
                       const QByteArray &author = "Mia")
{
    return R"({"id":")" + id + R"(","name":")" + name + R"(","emoji":")" + emoji + R"(","url":"https://cdn.example/)"
           + id + R"(.png","author_name":")" + author + R"("})";
}

QByteArray stickersJson(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += (list.isEmpty() ? "" : ",") + stickerJson("61" + QByteArray::number(i), "cat " + QByteArray::number(i));
    return R"({"stickers":[)" + list + "]}";
}

class StickerPage : public ExpressionPagesFixture
{
protected:
    StickerSettings *openPage(const QByteArray &stickers)
    {
        startWith(stickers);
        return openAt<StickerSettings>(u"Stickers"_qs);
    }

    static QStringList authors(QWidget *root)
    {
        QStringList found;
        for (const ElidedLabel *label : shown<ElidedLabel>(root)) {
            if (label->objectName() == u"stickerAuthor"_qs)
                found << label->text();
        }
        return found;
    }
};

struct LimitCase
{
    const char *name;
    int count;
    bool canAdd;
};

const LimitCase kLimits[] = {{"none", 0, true}, {"nineteen", 19, true}, {"twenty", 20, false}};

class StickerLimit : public StickerPage, public testing::WithParamInterface<LimitCase> {};

TEST_P(StickerLimit, HidesTheAddTileAtTwenty)
{
    StickerSettings *page = openPage(stickersJson(GetParam().count));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page()->head()->addButton()->isEnabled(), GetParam().canAdd);
    const auto adds = page->findChildren<QWidget *>();
    const bool tile = std::any_of(adds.cbegin(), adds.cend(), [&](QWidget *widget) {
        return widget->accessibleName() == u"Add sticker"_qs && widget->isVisibleTo(page);
    });
    EXPECT_EQ(tile, GetParam().canAdd);
    EXPECT_EQ(page->page()->head()->countText(), QString::number(GetParam().count) + u" of 20"_qs);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, StickerLimit, testing::ValuesIn(kLimits), CaseName());

TEST_F(StickerPage, TheLastLineShowsTheEmojiAndTheAuthor)
{
    StickerSettings *page = openPage(R"({"stickers":[)" + stickerJson("611", "cat") + ","
                                     + stickerJson("612", "dog", "", "Ann") + "," + stickerJson("613", "owl", "🦉", "")
                                     + "]}");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(authors(page), (QStringList{u"· Mia"_qs, u"Ann"_qs}));
    EXPECT_NE(button(page, u"Edit “dog”"_qs), nullptr);
}

struct TitleCase
{
    const char *name;
    QString typed;
    bool canSave;
};

const TitleCase kTitles[] = {
    {"one_character", u"a"_qs, false},
    {"one_letter_in_spaces", u"  a  "_qs, false},
    {"two_characters", u"ab"_qs, true},
};

class StickerTitles : public StickerPage, public testing::WithParamInterface<TitleCase> {};

TEST_P(StickerTitles, NeedTwoCharacters)
{
    startWith(stickersJson(0));
    const Fitted fitted{.bytes = "png", .crop = Crop{0, 0, 400}, .image = QImage(400, 400, QImage::Format_ARGB32)};
    StickerDialog adding(*store, u"10"_qs, u"Cat.Sleeping.png"_qs, fitted, std::nullopt, &window);
    EXPECT_EQ(adding.titleField()->text(), u"Cat.Sleeping"_qs);
    EXPECT_EQ(adding.emojiBox()->text(), u"🙂"_qs);
    adding.titleField()->clear();
    QTest::keyClicks(adding.titleField(), GetParam().typed);
    EXPECT_EQ(adding.saveButton()->isEnabled(), GetParam().canSave);
    EXPECT_EQ(adding.deleteButton(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, StickerTitles, testing::ValuesIn(kTitles), CaseName());

TEST_F(StickerPage, EditingWithoutAnEmojiSendsAnEmptyOneAndAServerEmojiIsNotTaken)
{
    startWith(R"({"stickers":[)" + stickerJson("611", "cat", "") + "]}");
    backend.on("PATCH", "/api/v1/guilds/10/stickers/611", FakeReply::json(200, "{}"));
    const ServerSticker sticker = store->servers().expressionsOf("10").stickers.first();
    QPointer editing = new StickerDialog(*store, u"10"_qs, QString(), std::nullopt, sticker, &window);
    editing->show();
    EXPECT_EQ(editing->emojiBox()->text(), QString());
    editing->emojiBox()->pick(PickedEmoji::of(ServerEmoji{.id = u"7"_qs, .name = u"wave"_qs}));
    EXPECT_EQ(editing->emojiBox()->text(), QString());
    ASSERT_NE(editing->deleteButton(), nullptr);
    editing->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return editing->result() == QDialog::Accepted; }));
    EXPECT_EQ(bodies("PATCH", "/api/v1/guilds/10/stickers/611"), QList<QByteArray>{R"({"name":"cat","emoji":""})"});
    delete editing;
}

TEST(StickerDashes, TileEmojiTextsOfPicks)
{
    const ServerEmoji still{.id = u"7"_qs, .name = u"wave"_qs};
    ServerEmoji moving = still;
    moving.animated = true;
    EXPECT_EQ(pickedText(PickedEmoji::of(still), u"🙂"_qs, true), u"<:wave:7>"_qs);
    EXPECT_EQ(pickedText(PickedEmoji::of(moving), u"🙂"_qs, true), u"<a:wave:7>"_qs);
    EXPECT_EQ(pickedText(PickedEmoji::of(still), u"🙂"_qs, false), u"🙂"_qs);
}

} // namespace

} // namespace tarvolin
