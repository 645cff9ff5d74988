// Message text in every form the markup knows: blocks, inline pieces, references, emoji, times,
// right-to-left words and code in several languages.
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "design_system/theme.h"
#include "ui/chat/markdown_text.h"
#include "ui/chat/mention_scope.h"
#include "ui/common/picture_cache.h"
#include "support/fake_backend.h"

#include <QBuffer>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// A round face in one of a few colours stands in for a server emoji's picture, as PNG bytes.
QByteArray drawnEmoji(int tint)
{
    // Indexed by the remainder of 4, so the ids 5, 6 and 7 take entries 1, 2 and 3 and get
    // different colours.
    static const QRgb tints[] = {0xFFFFC940, 0xFF6FD08C, 0xFF7FB2FF, 0xFFFF8A80};
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, noise would show around the face.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tints[tint % 4]));
    painter.drawEllipse(QRectF(4, 4, 88, 88));
    painter.setBrush(QColor(0x30, 0x22, 0x10));
    painter.drawEllipse(QRectF(28, 30, 12, 16));
    painter.drawEllipse(QRectF(56, 30, 12, 16));
    painter.setPen(QPen(QColor(0x30, 0x22, 0x10), 6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, counterclockwise from three o'clock: from 200 to 340
    // degrees, through the bottom, which draws a smile.
    painter.drawArc(QRectF(26, 36, 44, 36), 200 * 16, 140 * 16);
    // Painting has to finish before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The emoji the galleries show, by id.
constexpr int kEmojiIds[] = {5, 6, 7};

// Both the scope and the preloading build addresses here, so a message asks for the same address
// the cache was filled with. The path has to match the routes set in servePictures.
QString emojiAddress(const FakeBackend &server, const QString &id)
{
    return server.baseUrl().toString() + QStringLiteral("/emoji/") + id + QStringLiteral(".png");
}

// Resolves a handful of fixed ids and answers nullopt for the others, so the texts can show known
// and unknown references side by side: <@2> finds a name, <@404> does not. The emoji callback
// keeps a reference to the server and may be called only while the server lives.
MentionScope galleryScope(const FakeBackend &server)
{
    MentionScope scope;
    scope.meId = QStringLiteral("1");
    scope.personName = [](const QString &id) -> std::optional<QString> {
        if (id == u"1")
            return QStringLiteral("Ann");
        if (id == u"2")
            return QStringLiteral("Борис");
        return std::nullopt;
    };
    scope.onPerson = [](QWidget *, const QString &) {};
    // One role with a colour and one without, to show both looks; <@&77> in the inline gallery is
    // the unknown one.
    scope.roleOf = [](const QString &id) -> std::optional<MentionScope::RoleLook> {
        if (id == u"10")
            return MentionScope::RoleLook{QColor(0x2E, 0xA8, 0x6B), QStringLiteral("Raid leads")};
        if (id == u"11")
            return MentionScope::RoleLook{std::nullopt, QStringLiteral("Members")};
        return std::nullopt;
    };
    // Role 11 counts as the reader's own, so <@&11> is a mention of the reader and <@&10> is not.
    scope.ownRoleIds = {QStringLiteral("11")};
    scope.channelName = [](const QString &id) -> std::optional<QString> {
        if (id == u"20")
            return QStringLiteral("general");
        return std::nullopt;
    };
    scope.onChannel = [](const QString &) {};
    // Every id but 99 gets an address, though only those in kEmojiIds have a picture behind it. A
    // text with a new emoji id needs that id added there too.
    scope.emojiUrl = [&server](const QString &id) -> std::optional<QString> {
        if (id == u"99")
            return std::nullopt;
        return emojiAddress(server, id);
    };
    scope.onLink = [](const QString &) { return false; };
    return scope;
}

// A column of message texts under a scope, as a chat pane would show them.
class Gallery : public QWidget
{
public:
    explicit Gallery(const QStringList &texts)
    {
        setAutoFillBackground(true);
        // Runs before any text exists, so the emoji are already in the cache when the messages are
        // laid out.
        servePictures();
        auto *provider = new MentionScopeProvider(this);
        // The scope is in place before the first MarkdownText is created under this widget.
        provider->setScope(galleryScope(m_server));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 16, 24, 16);
        column->setSpacing(14);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // The last message of each gallery carries the edited mark.
            auto *text = new MarkdownText(texts[i],
                                          i + 1 == texts.size() ? QStringLiteral(" (edited)") : QString(),
                                          this);
            column->addWidget(text);
        }
        // Takes up the spare height, so the messages stay together at the top.
        column->addStretch();
    }

private:
    // The pictures come over a scripted server, as they would from the real one; the gallery
    // waits until the cache holds them all.
    void servePictures()
    {
        // All routes are set before the first check below asks for a picture.
        for (int id : kEmojiIds) {
            const QString name = QString::number(id);
            m_server.on("GET", "/emoji/" + name.toLatin1() + ".png",
                        FakeReply::raw(200, drawnEmoji(id), "image/png"));
        }
        const auto loaded = [this] {
            bool all = true;
            for (int id : kEmojiIds) {
                const QString address = emojiAddress(m_server, QString::number(id));
                // The picture is asked for before all is tested, so one pass requests all three.
                // With the operands swapped, a missing first picture would keep the others from
                // being requested in that pass. The size equals that of the drawn image.
                all = !PictureCache::of().picture(address, QSize(96, 96)).isNull() && all;
            }
            return all;
        };
        // On a timeout the gallery is still built, only without some of its emoji.
        if (!SnapshotScene::settle(loaded))
            qWarning("snapshot: the emoji pictures did not load");
    }

    // Serves the pictures and supplies the base address for the scope, so both always name the
    // same server.
    FakeBackend m_server;
};

// The name is what the command line takes and what the file names begin with, as in
// "markup-blocks-light-en.png".
const SnapshotScreen blocks("markup-blocks", [](SnapshotScene &) {
    // The order matters in each gallery, as the last text gets the edited mark: here it follows a
    // heading. The third text has a heading sign inside a quote that runs to the end of the
    // message, and the list jumps from 1 to 12 to show a wider number.
    return std::make_unique<Gallery>(QStringList{
        QStringLiteral("# Raid night\n## Friday, after work\n### Who brings what"),
        QStringLiteral("> Bring snacks and a good headset.\n> The voice room opens at 19:00.\nSee you there!"),
        QStringLiteral(">>> A long quote that runs\n# to the end of the message\nwith every line inside."),
        QStringLiteral("- tanks first\n  - then the healers\n      - damage last\n1. warm up\n12. pull the boss"),
        QStringLiteral("-# small print: times are in your own clock"),
        QStringLiteral("Heading last gets the mark:\n## Done"),
    });
});

const SnapshotScreen words("markup-words", [](SnapshotScene &) {
    // The first word is 45 letters, repeated three times without a space, so 135 letters have to
    // break inside the word. The two right-to-left cases differ: one line starts in English with
    // foreign words inside, the other starts in Arabic and holds a mention, bold text and a link.
    return std::make_unique<Gallery>(QStringList{
        QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis").repeated(3)
            + QStringLiteral(" wraps inside the width"),
        QStringLiteral("Привет, **команда**! Сбор в голосовом <#20>, ||пароль: дракон||, "
                       "спросите <@2>."),
        QStringLiteral("Mixed directions: שלום עולם and مرحبا بالعالم inside a line."),
        QStringLiteral("مرحبا <@1>، **الفريق** جاهز: https://example.com/raid"),
        QStringLiteral("**Bold** in the last message, then the mark"),
    });
});

const SnapshotScreen inlines("markup-inline", [](SnapshotScene &) {
    // References come in pairs that resolve and fail under galleryScope, such as <#20> and <#21>.
    // The last text is nothing but emoji, using all three preloaded ids, and so shows the edited
    // mark after pictures instead of words.
    return std::make_unique<Gallery>(QStringList{
        QStringLiteral("**bold**, *italic*, _also italic_, __underlined__, ~~struck~~ and "
                       "**bold with *italic* inside**; words_with_underscores stay plain"),
        QStringLiteral("Escapes: \\*not italic\\*, \\_plain\\_ and `inline **code**`"),
        QStringLiteral("Spoilers: ||the boss has two phases|| and ||nobody wins||"),
        QStringLiteral("Links: https://example.com/page, <https://example.org/a?b=c> and "
                       "[the rules](https://example.net/rules)"),
        QStringLiteral("People: <@1> (me), <@2>, <@404>; roles: <@&10>, <@&11>, <@&77>; "
                       "channel <#20> and <#21>; @everyone and @here"),
        QStringLiteral("Times: <t:1767225600:t>, <t:1767225600:d>, <t:1767225600:D>, "
                       "<t:1767225600:F>, <t:1767225600:R>, <t:1767225600> and a date beyond "
                       "any calendar <t:9999999999999:f>"),
        QStringLiteral("Emoji in text <:wave:5> <a:party:6> and one from elsewhere <:gone:99>"),
        QStringLiteral("<:wave:5> <:cool:7> <a:party:6>"),
    });
});

const SnapshotScreen code("markup-code", [](SnapshotScene &) {
    // Covers tagged blocks, one without a tag and a line too long for its box. The last text ends
    // in a block, which leaves the edited mark no line of text to follow.
    return std::make_unique<Gallery>(QStringList{
        QStringLiteral("```js\n// greet the team\nconst names = ['Ann', \"Boris\"];\n"
                       "for (const name of names) { console.log(`hi ${name}`, 0x1F, 3.14); }\n```"),
        QStringLiteral("```py\n# count the wins\ndef wins(games):\n    return sum(1 for g in games if g.won)  "
                       "# a comment that runs far beyond the width of the box and keeps going\n```"),
        QStringLiteral("```sql\nSELECT name, count(*) FROM players WHERE level > 10 GROUP BY name;\n"
                       "-- the top ones\n```"),
        QStringLiteral("```\nno tag: nothing is coloured, if (x) { return 1; }\n```"),
        QStringLiteral("Code as the last block puts the mark under it:\n```sh\necho \"done\"\n```"),
    });
});

} // namespace

} // namespace tarvolin
