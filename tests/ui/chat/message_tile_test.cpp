// The parts of a message tile that are decided by rules: the box of a picture, the gallery the
// viewer opens, the reply quote's preview, a forward's origin time by local days, the quick
// reactions of the hover toolbar, and what the pointer finds over a laid-out tile.
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/message_tile.h"
#include "ui/text/time_text.h"
#include "ui/chat/chat_metrics.h"
#include "ui/common/picture_cache.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"

#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace tarvolin {

namespace {

// Every picture built here has the same id, file name and address, so a test that must tell two of
// them apart has to change one itself. Either side may be nullopt or 0, which the box tests treat
// alike.
Attachment picture(std::optional<std::int64_t> width, std::optional<std::int64_t> height,
                   QString type = QStringLiteral("image/png"))
{
    return Attachment{.id = QStringLiteral("a"), .filename = QStringLiteral("shot.png"), .contentType = std::move(type),
                      .url = QStringLiteral("https://cdn.example.com/shot.png"), .size = 10, .width = width,
                      .height = height};
}

// The maxWidth field is the room the column gives. It can only tighten the fixed 400 by 320 limit:
// a column of 1000 still yields a box 400 wide, and one of 200 yields 200.
struct BoxCase {
    const char *name;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    int maxWidth;
    QSize box;
};

// Both sides are scaled by one factor, the smallest that any limit allows. 1600 by 400 gives
// 400/1600 = 0.25, hence 400 by 100, while 600 by 1200 is held by its height at 320/1200, hence
// 160 by 320. In the 200 column, 900 * 200 / 1600 is 112.5 and the half pixel is dropped. The
// factor may exceed one: 16 by 9 grows 25 times.
const BoxCase kBoxes[] = {
    {"unknown_sides_are_four_by_three", std::nullopt, std::nullopt, 1000, {400, 300}},
    {"a_zero_width_is_unknown", 0, 600, 1000, {400, 300}},
    {"a_zero_height_is_unknown", 800, 0, 1000, {400, 300}},
    {"wide_is_capped_by_width", 1600, 400, 1000, {400, 100}},
    {"tall_is_capped_by_height", 600, 1200, 1000, {160, 320}},
    {"a_narrow_column_caps_it_further", 1600, 900, 200, {200, 112}},
    {"small_pictures_grow_to_the_box", 16, 9, 1000, {400, 225}},
};

class Boxes : public testing::TestWithParam<BoxCase> {};

TEST_P(Boxes, KeepTheAspectWithin400By320)
{
    const BoxCase &c = GetParam();
    EXPECT_EQ(MessageTile::pictureBox(picture(c.width, c.height), c.maxWidth), c.box);
}

INSTANTIATE_TEST_SUITE_P(MessageTile, Boxes, testing::ValuesIn(kBoxes), CaseName());

// The index passed in counts all attachments, but the one returned counts only the pictures kept.
// Of PNG, PDF, WebP and SVG the gallery keeps the first and third, so attachment 2 becomes gallery
// position 1. SVG is left out although its type starts with "image/".
TEST(MessageTile, TheGalleryHoldsTheMessagesPicturesAndStartsAtTheClickedOne)
{
    Message message;
    QList<Attachment> &files = message.editExtras().attachments;
    files = {picture(10, 10), picture(10, 10, QStringLiteral("application/pdf")),
             picture(10, 10, QStringLiteral("image/webp")), picture(10, 10, QStringLiteral("image/svg+xml"))};
    // Without an address of its own the WebP entry would look just like the PNG, and the check on
    // gallery[1] could not show which one was kept.
    files[2].url = QStringLiteral("https://cdn.example.com/third.webp");
    const auto [gallery, start] = MessageTile::galleryOf(message, 2);
    ASSERT_EQ(gallery.size(), 2);
    EXPECT_EQ(gallery[1].url, u"https://cdn.example.com/third.webp");
    EXPECT_EQ(start, 1);
    // A file that is no picture opens alone.
    Message svg;
    // The clicked file is not a gallery picture, yet the result must not be empty: it comes back
    // as a gallery of one, starting at 0.
    svg.editExtras().attachments = {files[3]};
    const auto [alone, at] = MessageTile::galleryOf(svg, 0);
    EXPECT_EQ(alone.size(), 1);
    EXPECT_EQ(at, 0);
}

// The name is the part that matters to the quote: a sticker with a name is previewed by it, and
// one without a name counts as deleted.
Message withSticker(QString name)
{
    Message message;
    message.editExtras().sticker = MessageSticker{.id = QStringLiteral("1"), .name = std::move(name)};
    return message;
}

struct QuoteCase {
    const char *name;
    std::optional<Message> replied;
    const char *preview;
};

// A missing message stands for a reply whose original is not loaded, and still gets a sentence. A
// text that is nothing but a GIF link is shortened to one word, and the words under a spoiler are
// replaced so that the quote does not give them away.
const QuoteCase kQuotes[] = {
    {"not_loaded", std::nullopt, "A reply to an earlier message"},
    {"a_gif", Message{.content = QStringLiteral("https://media.klipy.com/gifs/cat.gif")}, "GIF"},
    {"a_sticker", withSticker(QStringLiteral("gg")), "Sticker “gg”"},
    {"a_deleted_sticker", withSticker({}), "Sticker deleted"},
    {"text_with_a_spoiler", Message{.content = QStringLiteral("the end is ||a twist||")}, "the end is [spoiler]"},
};

class Quotes : public testing::TestWithParam<QuoteCase> {};

TEST_P(Quotes, PreviewTheRepliedMessage)
{
    const QuoteCase &c = GetParam();
    // The expected texts are held as UTF-8 bytes because the sticker case has curly quotation
    // marks.
    EXPECT_EQ(MessageTile::quotePreview(c.replied, L10n::of(), nullptr), QString::fromUtf8(c.preview));
}

INSTANTIATE_TEST_SUITE_P(MessageTile, Quotes, testing::ValuesIn(kQuotes), CaseName());

// The day word depends on the local calendar date, not on elapsed hours: the first time lies only
// 11 hours 10 minutes before now, yet it is yesterday. The zone is set before any date is
// formatted, so the result does not depend on the machine running the test.
TEST(MessageTile, AForwardsTimeCountsLocalDaysAcrossADaylightSavingChange)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    const L10n &l10n = L10n::of();
    // Clocks went forward at 02:00 on 29 March: 23:50 the evening before is yesterday.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-29T10:00:00Z"), Qt::ISODate);
    // 22:50 UTC is 23:50 in Berlin at that moment's offset of one hour. Using the two-hour offset
    // that holds at now would give 00:50 on the 29th and wrongly say today, so each time needs its
    // own offset.
    const QDateTime lateLastNight = QDateTime::fromString(QStringLiteral("2026-03-28T22:50:00Z"), Qt::ISODate);
    // The clock part is built with the same helper as the tile's, so this pins the day word and
    // the joining text, not the locale's way of writing hours.
    EXPECT_EQ(MessageTile::forwardWhen(lateLastNight, l10n, now),
              QStringLiteral("yesterday at ") + timeBySkeleton(l10n, lateLastNight, "Hm"));
    const QDateTime thisMorning = QDateTime::fromString(QStringLiteral("2026-03-29T07:12:00Z"), Qt::ISODate);
    EXPECT_EQ(MessageTile::forwardWhen(thisMorning, l10n, now), QStringLiteral("today at ") + timeBySkeleton(l10n, thisMorning, "Hm"));
    // One time is three days back and the other is tomorrow. Both fall outside today and
    // yesterday, so a future time gets the full date as well, with no word of its own.
    for (const char *other : {"2026-03-26T13:05:00Z", "2026-03-30T08:00:00Z"}) {
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(other), Qt::ISODate);
        EXPECT_EQ(MessageTile::forwardWhen(when, l10n, now),
                  timeBySkeleton(l10n, when, "MMMMd") + QStringLiteral(", ") + timeBySkeleton(l10n, when, "Hm"))
            << other;
    }
}

struct QuickCase {
    const char *name;
    QStringList recent;
    QStringList shown;
};

// Four places are filled from the recent list first, then from the defaults in their fixed order,
// skipping any already present. With 🔥, party:123 and 👍 recent, one place is left; 👍 is passed
// over and ❤️ takes it.
const QuickCase kQuick[] = {
    {"no_recent_ones", {}, {"👍", "❤️", "😂", "😮"}},
    {"recent_first_then_defaults", {"🔥", "party:123", "👍"}, {"🔥", "party:123", "👍", "❤️"}},
    {"a_recent_default_is_not_repeated", {"😂"}, {"😂", "👍", "❤️", "😮"}},
};

class Quick : public testing::TestWithParam<QuickCase> {};

TEST_P(Quick, OfferFourReactions)
{
    // This list is made from the recent ones alone and keeps a server emoji such as party:123
    // whether or not its picture is known. Dropping those without a picture shows only in what a
    // toolbar offers after show().
    EXPECT_EQ(HoverToolbar::quickReactions(GetParam().recent), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(HoverToolbar, Quick, testing::ValuesIn(kQuick), CaseName());

TEST(HoverToolbar, NamesServerEmojiBetweenColons)
{
    // A server emoji is stored as name:id. The tooltip uses the name and drops the id, while a
    // Unicode emoji has no such parts and is shown as it is.
    EXPECT_EQ(HoverToolbar::reactionTooltip(QStringLiteral("party:123")), u"React with :party:");
    EXPECT_EQ(HoverToolbar::reactionTooltip(QStringLiteral("🔥")), u"React with 🔥");
}

// A recent server emoji is offered only where its picture can be drawn, never as its name.
TEST(HoverToolbar, OffersARecentServerEmojiOnlyWhereItsPictureIsKnown)
{
    HoverToolbar bar;
    const QStringList recent{"erdc:123", "🔥"};
    // No picture lookup is set yet, so erdc:123 is dropped before the places are filled. Its place
    // goes to a further default, and the toolbar still offers four.
    bar.show(recent, true, true, false);
    EXPECT_EQ(bar.quickShown(), (QStringList{"🔥", "👍", "❤️", "😂"}));
    // The lookup is asked with the bare id, the part after the colon, and answers nullopt for an
    // emoji it does not know.
    bar.setEmojiPictures([](const QString &id) -> std::optional<QString> {
        if (id == u"123")
            return QStringLiteral("http://127.0.0.1:9/emoji/123.png");
        return std::nullopt;
    });
    bar.show(recent, true, true, false);
    EXPECT_EQ(bar.quickShown(), (QStringList{"erdc:123", "🔥", "👍", "❤️"}));
}

// The toolbar changes its buttons while it is on screen: after a reaction (new recent ones) or
// when the pointer goes from one's own message to another's.
TEST(HoverToolbar, KeepsItsFullWidthWhenItsButtonsChangeWhileShown)
{
    QWidget list;
    list.resize(800, 400);
    // The parent widget owns the toolbar and deletes it when the test ends, so there is no delete
    // here.
    auto *toolbar = new HoverToolbar(&list);
    // A child widget counts as visible only while its parent is shown, and the isVisible() check
    // below depends on that.
    list.show();
    // The reference width is taken with the edit button allowed, the widest set used in this test.
    toolbar->show({}, true, true, true);
    const int full = toolbar->width();
    // The middle step takes editing away and the last gives it back, so the buttons shrink and
    // grow again without the toolbar being hidden in between. The one recent emoji replaces a
    // default, so the number of quick reactions stays at four.
    const struct {
        QStringList recent;
        bool canEdit;
    } steps[] = {{{QStringLiteral("🎉")}, true}, {{QStringLiteral("🎉")}, false}, {{QStringLiteral("🎉")}, true}};
    for (const auto &step : steps) {
        toolbar->show(step.recent, true, true, step.canEdit);
        // Layout work posted by show() is delivered here; without this the geometry read below
        // could still be that of the previous set of buttons.
        QCoreApplication::processEvents();
        EXPECT_EQ(toolbar->size(), toolbar->sizeHint());
        for (QWidget *button : toolbar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Only children that are both unnamed and hidden are passed over. A named button must
            // lie inside the toolbar even while it is hidden.
            if (!button->objectName().isEmpty() || button->isVisible()) {
                EXPECT_TRUE(toolbar->rect().contains(button->geometry())) << button->objectName().toStdString();
            }
        }
    }
    EXPECT_EQ(toolbar->width(), full);
}

// Where the pointer lands on a laid-out tile.
class TileTargets : public testing::Test
{
protected:
    // Tests change this look, for example its density or channel lookup, before they build the
    // tile that should use it.
    TileLook look{.palette = TarvolinPalette::dark(), .l10n = &L10n::of()};

    static std::optional<TileTarget::Kind> kindAt(const MessageTile &tile, QPoint point)
    {
        const std::optional<TileTarget> target = tile.targetAt(point);
        return target ? std::optional(target->kind) : std::nullopt;
    }

    // Every kind the tile answers with, scanning it in small steps.
    static QSet<int> kindsOf(const MessageTile &tile)
    {
        // The tile must have been laid out first, at the 700 pixels scanned here. A target less
        // than 3 pixels wide or high can fall between the sample points and go unseen.
        QSet<int> kinds;
        for (int y = 0; y < tile.height(); y += 3) {
            for (int x = 0; x < 700; x += 3) {
                if (const std::optional<TileTarget::Kind> kind = kindAt(tile, {x, y}))
                    kinds.insert(int(*kind));
            }
        }
        return kinds;
    }
};

// A message that starts a day and is the first unread one stands under both lines: the date,
// then "New" in the danger colour.
TEST_F(TileTargets, TheFirstUnreadMessageOfADayHasItsDayLineAndTheNewLine)
{
    Message message{.id = QStringLiteral("5"), .authorName = QStringLiteral("Ann"), .authorId = QStringLiteral("2"),
                    .content = QStringLiteral("morning")};
    message.createdAt = QDateTime::currentDateTimeUtc();
    // Paints the tile with the given facts and names the lines above it from top to bottom,
    // reading them back from the pixels. No lines give an empty list.
    auto bandsOf = [&](const TileFacts &facts) {
        MessageTile tile(message, facts, look);
        // layOut() returns the height, which sizes the image, and it has to run before paint() and
        // tileRect() are used.
        QImage shown(700, tile.layOut(700), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, which could by chance match one of the colours
        // looked for.
        shown.fill(Qt::transparent);
        PictureCache pictures;
        QPainter painter(&shown);
        tile.paint(&painter, {}, false, false, pictures);
        painter.end();
        // The bands of lines above the tile that hold the danger colour and the border colour.
        QStringList bands;
        // The space above the tile's own rectangle is cut into bands one line high, so two lines
        // give two entries and their order is tested too.
        for (int top = 0; top < tile.tileRect().top(); top += chat_metrics::dayLineHeight) {
            bool danger = false;
            bool border = false;
            for (int y = top; y < top + chat_metrics::dayLineHeight; ++y) {
                // The match is exact, so a line must cross column 20 in its full colour; a blended
                // edge pixel does not count.
                danger = danger || shown.pixelColor(20, y) == look.palette.danger;
                border = border || shown.pixelColor(20, y) == look.palette.border;
            }
            // Danger is tested first, so a band holding both colours is "new". A band with neither
            // becomes "?", which makes the comparison fail instead of hiding an empty band.
            bands << (danger ? "new" : border ? "day" : "?");
        }
        return bands;
    };
    EXPECT_EQ(bandsOf(TileFacts{.dayLine = QStringLiteral("May 2, 2026"), .newLine = true}), (QStringList{"day", "new"}));
    EXPECT_EQ(bandsOf(TileFacts{.newLine = true}), QStringList{"new"});
    EXPECT_EQ(bandsOf(TileFacts{.dayLine = QStringLiteral("May 2, 2026")}), QStringList{"day"});
}

TEST_F(TileTargets, AFailedCopyOffersRetryAndItsHeaderTheAuthor)
{
    Message failed{.id = QStringLiteral("~n"), .authorName = QStringLiteral("Ann"), .authorId = QStringLiteral("2"),
                   .content = QStringLiteral("hello"), .failed = true};
    failed.createdAt = QDateTime::currentDateTimeUtc();
    MessageTile tile(failed, TileFacts{}, look);
    tile.layOut(700);
    const QSet<int> kinds = kindsOf(tile);
    EXPECT_TRUE(kinds.contains(int(TileTarget::Kind::Retry)));
    EXPECT_TRUE(kinds.contains(int(TileTarget::Kind::Author)));
}

TEST_F(TileTargets, AForwardShowsItsOwnBlockAndNoneOfTheWrappersPictures)
{
    Message forward{.id = QStringLiteral("5"), .authorName = QStringLiteral("Ann"), .authorId = QStringLiteral("2")};
    forward.createdAt = QDateTime::currentDateTimeUtc();
    forward.editExtras().forward = Forwarded{.authorName = QStringLiteral("Bo"), .content = QStringLiteral("origin"),
                                .channelId = QStringLiteral("77"), .messageId = QStringLiteral("8"),
                                .createdAt = forward.createdAt};
    // This is the only attachment set on the message, so the Picture target found below comes from
    // it.
    forward.editExtras().attachments = {picture(400, 300)};
    // The origin's channel is known, so its line leads there.
    look.channelNamed = [](const QString &id) { return id == u"77" ? std::optional(QStringLiteral("news")) : std::nullopt; };
    MessageTile tile(forward, TileFacts{}, look);
    tile.layOut(700);
    const QSet<int> kinds = kindsOf(tile);
    EXPECT_TRUE(kinds.contains(int(TileTarget::Kind::ForwardOrigin)));
    // Its pictures show inside the forwarded block.
    EXPECT_TRUE(kinds.contains(int(TileTarget::Kind::Picture)));

    // An origin the account cannot see is no link.
    look.channelNamed = [](const QString &) { return std::optional<QString>(); };
    // A second tile is built from the same message after the lookup changes, so the missing name
    // is the only difference between the two results.
    MessageTile hidden(forward, TileFacts{}, look);
    hidden.layOut(700);
    EXPECT_FALSE(kindsOf(hidden).contains(int(TileTarget::Kind::ForwardOrigin)));
}

TEST_F(TileTargets, AGroupedTileHasNoHeaderAndTheDenseFormNoAvatar)
{
    Message message{.id = QStringLiteral("5"), .authorName = QStringLiteral("Ann"), .authorId = QStringLiteral("2"),
                    .content = QStringLiteral("more")};
    message.createdAt = QDateTime::currentDateTimeUtc();
    MessageTile grouped(message, TileFacts{.grouped = true}, look);
    MessageTile full(message, TileFacts{}, look);
    // The first two tiles already exist but are not laid out yet, so the height check at the end
    // also relies on each tile keeping the look it was built with.
    look.dense = true;
    MessageTile dense(message, TileFacts{}, look);
    for (MessageTile *tile : {&grouped, &full, &dense})
        tile->layOut(700);
    EXPECT_LT(grouped.height(), full.height());
    EXPECT_FALSE(kindsOf(grouped).contains(int(TileTarget::Kind::Author)));
    EXPECT_TRUE(kindsOf(full).contains(int(TileTarget::Kind::Author)));
    // Dense: the name in the header answers, the leading column holds only the time.
    EXPECT_EQ(kindAt(dense, {30, dense.tileRect().top() + 20}), std::nullopt);
    EXPECT_LT(dense.height(), full.height());
}

TEST_F(TileTargets, APictureWithoutSidesIsLaidOutAtFourByThree)
{
    Message message{.id = QStringLiteral("5"), .authorName = QStringLiteral("Ann"), .authorId = QStringLiteral("2")};
    message.createdAt = QDateTime::currentDateTimeUtc();
    message.editExtras().attachments = {picture(0, 0)};
    MessageTile tile(message, TileFacts{}, look);
    const int height = tile.layOut(700);
    // With both sides 0 the picture falls back to a box of 400 by 300, which fits in the 700
    // given, so the whole tile can be no lower than 300.
    EXPECT_GE(height, 300);
    EXPECT_TRUE(kindsOf(tile).contains(int(TileTarget::Kind::Picture)));
}

}  // namespace

} // namespace tarvolin
