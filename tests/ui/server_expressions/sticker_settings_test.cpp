/*
 * Checks the sticker page and the dialog that adds or edits a sticker, against scripted answers.
 * The page and dialog tests hand a stickers answer to startWith first, because page and dialog are
 * built on the store, and then read widgets by accessible name, object name or accessor. The page
 * tests cover the limit, the grid and the author line; the dialog tests cover what it starts with,
 * when it can be saved and what it sends. The last test turns picked emoji into text without any
 * page.
 */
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

// An empty emoji or author stands for a sticker without one, as the last-line test uses it. Texts
// go in unescaped.
QByteArray stickerJson(const QByteArray &id, const QByteArray &name, const QByteArray &emoji = "🐱",
                       const QByteArray &author = "Mia")
{
    return R"({"id":")" + id + R"(","name":")" + name + R"(","emoji":")" + emoji + R"(","url":"https://cdn.example/)"
           + id + R"(.png","author_name":")" + author + R"("})";
}

// Gives the ids 610, 611 and so on and the names cat 0, cat 1, by which the resizing test finds
// its tiles.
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
    // isVisibleTo tells whether the tile would show once the page does, so a tile that exists but
    // is hidden counts as absent.
    const bool tile = std::any_of(adds.cbegin(), adds.cend(), [&](QWidget *widget) {
        return widget->accessibleName() == u"Add sticker"_qs && widget->isVisibleTo(page);
    });
    EXPECT_EQ(tile, GetParam().canAdd);
    EXPECT_EQ(page->page()->head()->countText(), QString::number(GetParam().count) + u" of 20"_qs);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, StickerLimit, testing::ValuesIn(kLimits), CaseName());

// A new width keeps the tiles while the number of columns stays, sizing and moving them; another
// number of columns lays the grid out anew.
TEST_F(StickerPage, ResizingKeepsTheTilesWithinOneColumnCount)
{
    startWith(stickersJson(3));
    window.resize(800, 600);
    window.show();
    auto *page = new StickerSettings(*store, u"10"_qs, &window);
    page->resize(700, 600);
    page->show();
    // Gives null when no visible tile has the name. It searches afresh at each call, as a new
    // layout may have replaced the widgets.
    const auto tile = [&](const QString &name) {
        const QList<QWidget *> all = page->findChildren<QWidget *>();
        const auto found = std::find_if(all.cbegin(), all.cend(), [&](QWidget *w) {
            return w->accessibleName() == name && w->isVisibleTo(page);
        });
        return found == all.cend() ? nullptr : *found;
    };
    // QPointers turn null with their widgets, so the check after the first resize proves that
    // these very tiles were kept.
    const QPointer<QWidget> rows = page->page()->rows();
    const QPointer<QWidget> first = tile(u"cat 0"_qs);
    const QPointer<QWidget> second = tile(u"cat 1"_qs);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->y(), first->y());   // side by side
    const QRect before = second->geometry();
    const int widthBefore = first->width();

    page->resize(740, 600);
    EXPECT_EQ(page->page()->rows(), rows.data());
    ASSERT_TRUE(first && second);
    EXPECT_GT(first->width(), widthBefore);
    EXPECT_EQ(second->width(), first->width());
    EXPECT_GT(second->x(), before.x());
    EXPECT_GE(second->x(), first->width() + 12);
    EXPECT_GT(second->height(), before.height());   // the picture stays square

    page->resize(320, 600);
    EXPECT_NE(page->page()->rows(), rows.data());
    QWidget *alone = tile(u"cat 1"_qs);
    ASSERT_NE(alone, nullptr);
    EXPECT_GT(alone->y(), 0);   // one to a row
}

TEST_F(StickerPage, TheLastLineShowsTheEmojiAndTheAuthor)
{
    StickerSettings *page = openPage(R"({"stickers":[)" + stickerJson("611", "cat") + ","
                                     + stickerJson("612", "dog", "", "Ann") + "," + stickerJson("613", "owl", "🦉", "")
                                     + "]}");
    ASSERT_NE(page, nullptr);
    // Three stickers give two lines: the cat has both, so a dot parts emoji and author; the dog
    // has no emoji and drops the dot; the owl has no author and gets no label.
    EXPECT_EQ(authors(page), (QStringList{u"· Mia"_qs, u"Ann"_qs}));
    EXPECT_NE(button(page, u"Edit “dog”"_qs), nullptr);
}

struct TitleCase
{
    const char *name;
    QString typed;
    bool canSave;
};

// Spaces around the title do not count: five typed characters with a single letter among them are
// still too short.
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
    // No sticker is passed, which makes this a new one: it starts with 🙂 and has no delete button.
    // The title loses just the last ending, so Cat.Sleeping.png keeps its inner dot.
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
    // With a sticker and no picture the dialog edits. A missing emoji stays empty instead of
    // becoming 🙂, and picking a server emoji changes nothing, so the PATCH sends an empty string
    // rather than leaving the field out.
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

// The last argument says whether a server emoji is taken. If so, its name and id are written out,
// with an extra a in front when it is animated; if not, the second argument comes back.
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
