// The painted message text: blocks and the edited mark, pills, pictures and times, spoilers that
// reveal one by one, and what the pointer does over links, people and channels.
#include "support/in_language.h"
#include "ui/chat/markdown_text.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/whole_text_viewer.h"
#include "ui/text/time_text.h"
#include "support/fake_backend.h"
#include "support/qt_printers.h"
#include "support/named_cases.h"
#include "ui/common/picture_cache.h"
#include "ui/shown_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// Turns a paragraph into the plain text a reader would see, so that expected strings can be
// written without invisible characters. Offsets into the result no longer match those of the
// layout.
QString shown(const SpanText &spans)
{
    QString text = spans.text;
    text.replace(QChar::LineSeparator, u'\n');
    // Pills and chips are padded with narrow spaces and isolated from the text's direction.
    text.remove(QChar(0x202F));
    text.remove(QChar(0x2068));
    text.remove(QChar(0x2069));
    return text;
}

// Lays a text out without a widget. The scope is passed on as a pointer, so the caller keeps it
// alive; without one, names are unknown. The revealed set holds spoiler numbers counted from 0.
MarkdownLayout laidOut(const QString &text, const QString &trailing = {},
                       const MentionScope *scope = nullptr, QSet<int> revealed = {})
{
    MarkdownInputs inputs;
    inputs.text = text;
    inputs.trailing = trailing;
    inputs.scope = scope;
    inputs.palette = TarvolinPalette::dark();
    inputs.revealed = std::move(revealed);
    return MarkdownLayout(inputs);
}

struct TrailingCase {
    const char *name;
    const char16_t *text;
    int paragraphs;
    const char16_t *last;   // the last paragraph's text
};

// The mark continues the last paragraph, whatever its kind, except after code: there it becomes a
// paragraph of its own and loses its leading space. So "a", a code box and the mark make 3, while
// code followed by "b" stays at 2.
const TrailingCase kTrailing[] = {
    {"one_run_is_one_text", u"a\nb", 1, u"a\nb (edited)"},
    {"quote_last", u"a\n> b", 2, u"b (edited)"},
    {"item_last", u"- a\n- b", 2, u"b (edited)"},
    {"heading_last", u"a\n## Done", 2, u"Done (edited)"},
    {"subtext_last", u"a\n-# small", 2, u"small (edited)"},
    {"code_last_own_line", u"a\n```\nx\n```", 3, u"(edited)"},
    {"code_in_middle", u"```\nx\n```\nb", 2, u"b (edited)"},
};

class EditedMark : public testing::TestWithParam<TrailingCase> {};

TEST_P(EditedMark, FollowsTheLastBlock)
{
    const MarkdownLayout layout = laidOut(QString::fromUtf16(GetParam().text), QStringLiteral(" (edited)"));
    // The count is an ASSERT because the last paragraph is reached by it: a count of 0 would index
    // -1.
    ASSERT_EQ(layout.paragraphCount(), GetParam().paragraphs);
    EXPECT_EQ(shown(layout.paragraph(layout.paragraphCount() - 1)), QString::fromUtf16(GetParam().last));
}

INSTANTIATE_TEST_SUITE_P(Markdown, EditedMark, testing::ValuesIn(kTrailing),
                         CaseName());

// The small world these tests live in: people 1 (me) and 2, roles 10 and 11, channel 20. Other ids
// give nullopt and so show what an unknown one looks like. The callbacks keep the pointer to the
// list, so the list must outlive the scope; with null they record nothing.
MentionScope scopeFor(QStringList *opened = nullptr)
{
    MentionScope scope;
    scope.meId = QStringLiteral("1");
    scope.personName = [](const QString &id) -> std::optional<QString> {
        return id == u"1" ? std::optional(QStringLiteral("Ann")) : id == u"2" ? std::optional(QStringLiteral("Bob")) : std::nullopt;
    };
    scope.onPerson = [opened](QWidget *, const QString &id) {
        if (opened)
            opened->append(QStringLiteral("person:") + id);
    };
    scope.roleOf = [](const QString &id) -> std::optional<MentionScope::RoleLook> {
        if (id == u"10")
            return MentionScope::RoleLook{QColor(0x2E, 0xA8, 0x6B), QStringLiteral("Raid")};
        // A role without a colour of its own. It is also the one role of mine, so it is drawn with
        // the accent.
        if (id == u"11")
            return MentionScope::RoleLook{std::nullopt, QStringLiteral("Members")};
        return std::nullopt;
    };
    scope.ownRoleIds = {QStringLiteral("11")};
    scope.channelName = [](const QString &id) -> std::optional<QString> {
        return id == u"20" ? std::optional(QStringLiteral("general")) : std::nullopt;
    };
    scope.onChannel = [opened](const QString &id) {
        if (opened)
            opened->append(QStringLiteral("channel:") + id);
    };
    scope.emojiUrl = [](const QString &id) -> std::optional<QString> {
        return id == u"99" ? std::nullopt : std::optional(QStringLiteral("https://cdn.test/") + id);
    };
    // True means the pane has dealt with the link itself, and then neither the question nor the
    // browser follows. Here that holds for addresses containing "/invite/".
    scope.onLink = [opened](const QString &address) {
        if (!address.contains(u"/invite/"))
            return false;
        if (opened)
            opened->append(QStringLiteral("invite:") + address);
        return true;
    };
    return scope;
}

TEST(MarkdownPills, UseTheAccentForWhatIsMineAndTheRoleColourForRoles)
{
    // Has to be the palette that laidOut() uses, since the colours are compared exactly.
    const TarvolinPalette &p = TarvolinPalette::dark();
    const MentionScope scope = scopeFor();
    const MarkdownLayout layout = laidOut(QStringLiteral("<@1><@2><@&11><@&10><@&77>@everyone<#20>"), {}, &scope);
    const SpanText &spans = layout.paragraph(0);
    EXPECT_EQ(shown(spans), "@Ann@Bob@Members@Raid@…@everyone#general");
    QList<QColor> fills;
    for (const SpanText::Decoration &decoration : spans.decorations)
        fills.append(decoration.fill);
    const QColor mine = withAlpha(p.accent, 0.85);
    const QColor raid(0x2E, 0xA8, 0x6B);
    // In the order of the text: me, another person, my own role, a role in its own colour, an
    // unknown role, everyone, a channel. Whatever addresses me gets the strong accent, and the
    // coloured role a faint tint of its colour.
    EXPECT_EQ(fills, (QList<QColor>{mine, p.accentSoft, mine, withAlpha(raid, 0.16), p.accentSoft, mine,
                                    p.accentSoft}));
}

TEST(MarkdownPills, ShowEllipsesWithoutAScope)
{
    const MarkdownLayout layout = laidOut(QStringLiteral("<@1> <@&10> <#20> <:wave:5>"));
    // An emoji still has its name in the source, so it can be shown, while people, roles and
    // channels are known by id alone. With nothing known there is nothing to tap either.
    EXPECT_EQ(shown(layout.paragraph(0)), "@… @… #… :wave:");
    EXPECT_TRUE(layout.paragraph(0).targets.isEmpty());
}

TEST(MarkdownPictures, AreLargeOnlyForATextOfEmojiAlone)
{
    const MentionScope scope = scopeFor();
    // The spaces around and between the emoji and the "a" of an animated one do not count as text.
    const MarkdownLayout alone = laidOut(QStringLiteral(" <:a1:5> <a:b2:6> "), {}, &scope);
    EXPECT_TRUE(alone.isEmojiOnly());
    ASSERT_EQ(alone.paragraph(0).pictures.size(), 2);
    EXPECT_EQ(alone.paragraph(0).pictures[0].size, 48);
    EXPECT_EQ(alone.paragraph(0).pictures[1].address, "https://cdn.test/6");
    const MarkdownLayout inText = laidOut(QStringLiteral("hi <:a1:5>"), {}, &scope);
    EXPECT_EQ(inText.paragraph(0).pictures[0].size, 22);
    // Many emoji in a row go back to the size used within text, even though nothing else is
    // written.
    const MarkdownLayout many = laidOut(QStringLiteral("<:a1:5>").repeated(28), {}, &scope);
    EXPECT_EQ(many.paragraph(0).pictures[0].size, 22);
    // An emoji of another server has no address: its name in muted text.
    const MarkdownLayout foreign = laidOut(QStringLiteral("<:gone:99>"), {}, &scope);
    EXPECT_TRUE(foreign.paragraph(0).pictures.isEmpty());
    EXPECT_EQ(shown(foreign.paragraph(0)), ":gone:");
}

TEST(MarkdownTimes, ShowTheStampAndKeepImpossibleDatesAsWritten)
{
    const MarkdownLayout layout =
        laidOut(QStringLiteral("<t:0:d> <t:9999999999999:R> <t:-8640000000001>"));
    const QString text = shown(layout.paragraph(0));
    // The wording of a valid stamp depends on the language and the time zone, so the test checks
    // just that the token is gone. The two out of range must survive character for character.
    EXPECT_FALSE(text.startsWith(u"<t:0"));
    EXPECT_TRUE(text.endsWith(u" <t:9999999999999:R> <t:-8640000000001>")) << text.toStdString();
}

TEST(MarkdownCode, ScrollsSidewaysInsteadOfWrapping)
{
    MarkdownLayout layout = laidOut(QStringLiteral("```\n") + QString(300, u'x') + QStringLiteral("\n```\nafter"));
    // layOut() returns the height for a width. Asking again for the same width must not change it.
    const qreal height = layout.layOut(300);
    EXPECT_EQ(layout.layOut(300), height);
    // One code line however narrow the box: as high at 300 as at 3000.
    MarkdownLayout wide = laidOut(QStringLiteral("```\n") + QString(300, u'x') + QStringLiteral("\n```\nafter"));
    EXPECT_EQ(wide.layOut(3000), height);
    const QPointF inBox(150, 10);
    // The result tells whether the code moved. These calls share one scroll offset and depend on
    // their order: refused at the start, moved by 100, clamped at the end by the huge step, and
    // refused there.
    EXPECT_FALSE(layout.scrollCodeAt(inBox, -10));   // already at the start
    EXPECT_TRUE(layout.scrollCodeAt(inBox, 100));
    EXPECT_TRUE(layout.scrollCodeAt(inBox, 1e6));    // stops at the end
    EXPECT_FALSE(layout.scrollCodeAt(inBox, 10));
    EXPECT_FALSE(layout.scrollCodeAt(QPointF(150, height - 2), 10));   // the line after the box
    EXPECT_FALSE(wide.scrollCodeAt(inBox, 10));   // the whole line fits
}

namespace {

// A text too long to show whole is cut after its first kShownLength characters, with "Show more"
// on a line of its own under it.
struct LongCase {
    const char *name;
    QString text;
    bool cut;
    int paragraphs;   // "Show more" included
};

// One character over the limit already cuts, and the new line counts as a paragraph: 1 becomes 2.
// A code line here has 11 characters, so a tenth of the limit in lines comes to about 1.1 times
// the limit. Blocks behind the cut vanish whole: the last case keeps the quote, the cut run and
// "Show more", which makes 3.
const LongCase kLong[] = {
    {"at_the_limit", QString(kShownLength, u'a'), false, 1},
    {"one_over", QString(kShownLength + 1, u'a'), true, 2},
    {"code_over", QStringLiteral("```js\n") + QStringLiteral("let a = 1;\n").repeated(kShownLength / 10)
                      + QStringLiteral("```\nafter"), true, 2},
    {"blocks_after_the_cut_left_out", QStringLiteral("> quote\n") + QString(kShownLength, u'b')
                                          + QStringLiteral("\n```\ncode\n```"), true, 3},
};

class LongText : public testing::TestWithParam<LongCase> {};

}  // namespace

TEST_P(LongText, IsCutWithShowMore)
{
    MarkdownLayout layout = laidOut(GetParam().text);
    layout.layOut(600);
    EXPECT_EQ(layout.isCut(), GetParam().cut);
    ASSERT_EQ(layout.paragraphCount(), GetParam().paragraphs);
    const SpanText &last = layout.paragraph(layout.paragraphCount() - 1);
    // Compared both ways, so a text within the limit must not end in "Show more" either.
    EXPECT_EQ(last.text == u"Show more", GetParam().cut);
    if (GetParam().cut) {
        ASSERT_EQ(last.targets.size(), 1);
        EXPECT_EQ(last.targets[0].target.kind, MarkdownTarget::Kind::ShowMore);
        // The ellipsis belongs to the last text kept, in the paragraph just before "Show more".
        EXPECT_TRUE(layout.paragraph(layout.paragraphCount() - 2).text.endsWith(u'…'));
    }
}

INSTANTIATE_TEST_SUITE_P(Markdown, LongText, testing::ValuesIn(kLong), CaseName());

TEST(MarkdownLong, TenMegabytesOfCodeAreLaidOutCut)
{
    // Each line has 38 characters, so 270,000 of them make 10,260,000. They mix a keyword, a
    // string, a number and a comment, so colouring the code has work to do as well.
    const QString code = QStringLiteral("```cpp\n")
                         + QStringLiteral("if (n > 42) { return \"s\"; } // c 0x1F\n").repeated(270'000)
                         + QStringLiteral("```");
    ASSERT_GT(code.size(), 10'000'000);
    MarkdownLayout layout = laidOut(code);
    EXPECT_GT(layout.layOut(600), 0);
    EXPECT_TRUE(layout.isCut());
    // The one character more is the ellipsis.
    EXPECT_LE(layout.paragraph(0).text.size(), kShownLength + 1);
    // The "Show more" line answers the pointer.
    const qreal bottom = layout.height() - 4;
    std::optional<MarkdownTarget> target;
    // The sweep runs along the last line until it meets a target, so the test does not depend on
    // where the label begins.
    for (qreal x = 0; x < 300 && !target; x += 4)
        target = layout.targetAt(QPointF(x, bottom));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, MarkdownTarget::Kind::ShowMore);
}

TEST(MarkdownLong, CutNeverSplitsASurrogatePair)
{
    // The emoji takes two UTF-16 units, and the limit falls between them. The cut steps back
    // before the first, which leaves one character less than the limit and the ellipsis.
    const QString text = QString(kShownLength - 1, u'a') + QStringLiteral("\U0001F600 tail");
    const MarkdownLayout layout = laidOut(text);
    ASSERT_TRUE(layout.isCut());
    EXPECT_EQ(layout.paragraph(0).text, QString(kShownLength - 1, u'a') + u'…');
}

TEST(MarkdownSpoken, ReadsHiddenSpoilersTimesAndEmojiByTheirLabels)
{
    const MentionScope scope = scopeFor();
    const QDateTime time(QDate(2026, 3, 5), QTime(9, 7));
    const QString token = QStringLiteral("<t:%1:t>").arg(time.toSecsSinceEpoch());
    const MarkdownLayout hidden = laidOut(QStringLiteral("||secret|| at ") + token + QStringLiteral(" <:wave:5>\n> <@2>"), {}, &scope);
    // The token asks for the short time, yet the full one is read out. The expected text comes
    // from the same formatter, so it follows the language of the run.
    EXPECT_EQ(hidden.spoken(), QStringLiteral("▒▒▒ at ") + fullTime(L10n::of(), time) + QStringLiteral(" :wave:\n@Bob"));
    const MarkdownLayout shownSpoiler = laidOut(QStringLiteral("||secret||"), {}, &scope, {0});
    EXPECT_EQ(shownSpoiler.spoken(), "secret");
    // The widget offers the same spoken text to screen readers, so a hidden spoiler must not leak
    // through its accessible name.
    MarkdownText text(QStringLiteral("||secret|| words"));
    EXPECT_EQ(text.accessibleName(), "▒▒▒ words");
}

struct SelectedCase {
    const char *name;
    const char16_t *text;
    const char16_t *trailing;
    const char16_t *copied;   // the whole text selected, as plain text
};

class SelectedWhole : public testing::TestWithParam<SelectedCase> {};

TEST_P(SelectedWhole, ReadsAsShownWithoutTheEditedMark)
{
    const MentionScope scope = scopeFor();
    MarkdownLayout layout = laidOut(QString::fromUtf16(GetParam().text), QString::fromUtf16(GetParam().trailing), &scope);
    // Spots are found from drawn positions, so the text has to be laid out before spotAt() is
    // asked.
    const qreal height = layout.layOut(300);
    EXPECT_EQ(layout.plainBetween({}, layout.end()), QString::fromUtf16(GetParam().copied));
    // Above the text a drag starts at its beginning, below it at its end.
    EXPECT_EQ(layout.spotAt(QPointF(5, -10)), TextSpot{});
    EXPECT_EQ(layout.spotAt(QPointF(5, height + 10)), layout.end());
}

// Copying gives the text without its markup: no backticks, quote marks or bullets, each block on
// its own line and an emoji by its name. The edited mark is left out, and after code the paragraph
// it had to itself leaves no empty line behind.
const SelectedCase kSelectedWhole[] = {
    {"pills_and_pictures", u"hi <@2> <:wave:5> `x`", u"", u"hi @Bob :wave: x"},
    {"blocks_on_their_own_lines", u"first\n> quoted\n- item", u"", u"first\nquoted\nitem"},
    {"edited", u"done", u" (edited)", u"done"},
    {"edited_after_code", u"```\nlet x\n```", u" (edited)", u"let x"},
};

INSTANTIATE_TEST_SUITE_P(Markdown, SelectedWhole, testing::ValuesIn(kSelectedWhole), CaseName());

// A point over the first target that `wanted` accepts, found by sweeping the text.
std::optional<QPoint> pointOver(const MarkdownText &text,
                                const std::function<bool(const MarkdownTarget &)> &wanted)
{
    // Goes row by row in steps of 2 pixels, so the result is the topmost match and the leftmost
    // within that row. An empty result also serves the tests as proof that no such target is
    // drawn.
    for (int y = 1; y < text.height(); y += 2) {
        for (int x = 1; x < text.width(); x += 2) {
            const std::optional<MarkdownTarget> target = text.layout().targetAt(QPointF(x, y));
            if (target && wanted(*target))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Spoilers are numbered from 0 in the order of the text: in "||one|| and ||two||" the second is
// number 1.
bool isSpoiler(const MarkdownTarget &target, int number)
{
    return target.kind == MarkdownTarget::Kind::Spoiler && target.spoiler == number;
}

// Records the addresses the browser was asked to open.
class Urls : public QObject
{
    Q_OBJECT

public:
    QStringList opened;

public Q_SLOTS:
    // Called by its name through QDesktopServices, so it has to stay a slot called "open" that
    // takes a QUrl. That is also why the class needs Q_OBJECT and the file includes its moc output
    // at the end.
    void open(const QUrl &url) { opened.append(url.toString()); }
};

// A pane with a scope and one message text, shown on screen.
class MarkdownTextFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pane.resize(600, 300);
        // Owned by the pane as its child, like the text and the layout, so none of them is deleted
        // by hand. The text finds its scope through the pane it sits in.
        m_provider = new MentionScopeProvider(&m_pane);
        m_provider->setScope(scopeFor(&m_opened));
        auto *column = new QVBoxLayout(&m_pane);
        m_text = new MarkdownText({}, {}, &m_pane);
        column->addWidget(m_text);
        m_pane.show();
        // Handlers hold for the whole application. They catch both schemes, so no test starts a
        // real browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    }

    void TearDown() override
    {
        // The handlers point at m_urls, which goes with the fixture, so they must be taken away
        // before it does.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    void show(const QString &text)
    {
        m_text->setText(text);
        // Lets the pane lay itself out again; points looked up before that would belong to the old
        // text.
        QCoreApplication::processEvents();
    }

    void click(const std::function<bool(const MarkdownTarget &)> &wanted)
    {
        // The point is found just before the click, so it fits the text as it stands now.
        const std::optional<QPoint> at = pointOver(*m_text, wanted);
        ASSERT_TRUE(at);
        QTest::mouseClick(m_text, Qt::LeftButton, {}, *at);
    }

    static QDialog *openDialog()
    {
        return shownDialog();
    }

    static void press(QDialog *dialog, const QString &label)
    {
        // A label that no button carries clicks nothing; the check after the call is what notices.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == label)
                button->click();
        }
    }

    QWidget m_pane;
    MentionScopeProvider *m_provider = nullptr;
    MarkdownText *m_text = nullptr;
    // What the scope's callbacks were told, kept apart from the addresses that went to the
    // browser.
    QStringList m_opened;
    Urls m_urls;
};

TEST_F(MarkdownTextFixture, SpoilersRevealOneByOneAndStayAcrossRebuilds)
{
    show(QStringLiteral("||one|| and ||two||"));
    EXPECT_EQ(m_text->layout().spoilerCount(), 2);
    click([](const MarkdownTarget &t) { return isSpoiler(t, 1); });
    // The set holds the number of the spoiler, not its text, which is why a changed text has to
    // empty it.
    EXPECT_EQ(m_text->revealed(), QSet<int>{1});
    // The revealed one answers no more taps; the other still does.
    EXPECT_FALSE(pointOver(*m_text, [](const MarkdownTarget &t) { return isSpoiler(t, 1); }));
    EXPECT_TRUE(pointOver(*m_text, [](const MarkdownTarget &t) { return isSpoiler(t, 0); }));
    // The pane rebuilds with a new scope: still revealed.
    m_provider->setScope(scopeFor(&m_opened));
    EXPECT_EQ(m_text->revealed(), QSet<int>{1});
    EXPECT_FALSE(pointOver(*m_text, [](const MarkdownTarget &t) { return isSpoiler(t, 1); }));
    // The same text set again keeps them; an edited text forgets them.
    m_text->setText(QStringLiteral("||one|| and ||two||"), QStringLiteral(" (edited)"));
    // Only the edited mark was added here; the text is the same, so the reader's choice stays.
    EXPECT_EQ(m_text->revealed(), QSet<int>{1});
    show(QStringLiteral("||one|| and ||a new secret||"));
    // Another secret now has the number 1. Had the set been kept, it would be shown without
    // anybody asking for it.
    EXPECT_TRUE(m_text->revealed().isEmpty());
    EXPECT_TRUE(pointOver(*m_text, [](const MarkdownTarget &t) { return isSpoiler(t, 1); }));
}

TEST_F(MarkdownTextFixture, ShowMoreOpensTheWholeTextInAViewer)
{
    // Twice the limit, with "END" at the far end, so a viewer that received the cut text would
    // fail the comparison.
    const QString text = QStringLiteral("```\n") + QString(kShownLength * 2, u'x') + QStringLiteral("END\n```");
    show(text);
    ASSERT_TRUE(m_text->layout().isCut());
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::ShowMore; });
    auto *viewer = qobject_cast<WholeTextViewer *>(openDialog());
    ASSERT_TRUE(viewer);
    const auto *shown = viewer->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isReadOnly());
    // Compared with the viewer's own form of the text, not with the raw source.
    EXPECT_EQ(shown->toPlainText(), WholeTextViewer::shownText(text));
    viewer->reject();
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(MarkdownTextFixture, PlainLinksOpenAtOnce)
{
    show(QStringLiteral("see http://example.com/a and <https://example.org/b>"));
    QSignalSpy opened(m_text, &MarkdownText::linkOpened);
    // The value of a target is the bare address: the angle brackets around the second link are not
    // part of it.
    click([](const MarkdownTarget &t) { return t.value == u"http://example.com/a"; });
    click([](const MarkdownTarget &t) { return t.value == u"https://example.org/b"; });
    EXPECT_EQ(m_urls.opened, (QStringList{"http://example.com/a", "https://example.org/b"}));
    EXPECT_EQ(opened.count(), 2);
    // The text of a plain link is its address, so there is nothing to warn about and no question
    // is asked.
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(MarkdownTextFixture, LinksInRightToLeftTextAnswerWhereTheyAreDrawn)
{
    // A right-to-left paragraph stands at the right edge; its link is found there.
    show(QStringLiteral("مرحبا بالعالم https://example.com/x"));
    const std::optional<QPoint> at = pointOver(*m_text, [](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::Link; });
    ASSERT_TRUE(at);
    // The sweep returns the leftmost point of the link in its row, so even its near end has to lie
    // beyond the left third.
    EXPECT_GT(at->x(), m_text->width() / 3);
    QTest::mouseClick(m_text, Qt::LeftButton, {}, *at);
    EXPECT_EQ(m_urls.opened, QStringList{"https://example.com/x"});
    // Nothing is drawn at the left edge, where a link placed as in left-to-right text would
    // answer.
    EXPECT_FALSE(m_text->layout().targetAt(QPointF(2, 10)));
}

TEST_F(MarkdownTextFixture, MaskedLinksAskFirstWithTheFullAddress)
{
    show(QStringLiteral("[the rules](https://example.net/rules?x=1)"));
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::MaskedLink; });
    QDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog is worded in the language of the run, so the title and the buttons are looked up
    // in that language.
    EXPECT_EQ(dialog->windowTitle(), inLanguage(u"Open the link?", u"Открыть ссылку?"));
    press(dialog, inLanguage(u"Cancel", u"Отмена"));
    // Waits until the dialog has gone; only then does the empty list below show that Cancel opened
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, 1000);
    EXPECT_TRUE(m_urls.opened.isEmpty());

    // Refusing once is not remembered: the same link asks again.
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::MaskedLink; });
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog, inLanguage(u"Open", u"Открыть"));
    QTRY_COMPARE_WITH_TIMEOUT(m_urls.opened, QStringList{"https://example.net/rules?x=1"}, 1000);
}

TEST_F(MarkdownTextFixture, LinksThePaneHandlesNeverReachTheBrowser)
{
    show(QStringLiteral("[join us](https://tarvolin.test/invite/abcd) https://tarvolin.test/invite/efgh"));
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::MaskedLink; });
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::Link; });
    // Even the masked link skips its question, because the scope is asked first and its onLink has
    // answered true.
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(m_urls.opened.isEmpty());
    EXPECT_EQ(m_opened, (QStringList{"invite:https://tarvolin.test/invite/abcd",
                                     "invite:https://tarvolin.test/invite/efgh"}));
}

TEST_F(MarkdownTextFixture, PeopleAndKnownChannelsAnswerTaps)
{
    show(QStringLiteral("<@2> in <#20> and <#21>"));
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::Person; });
    click([](const MarkdownTarget &t) { return t.kind == MarkdownTarget::Kind::Channel; });
    // A tap passes on the id, not the name shown.
    EXPECT_EQ(m_opened, (QStringList{"person:2", "channel:20"}));
    // The unknown channel is not a target at all.
    EXPECT_FALSE(pointOver(*m_text, [](const MarkdownTarget &t) { return t.value == u"21"; }));
}

TEST_F(MarkdownTextFixture, HoveredLinkFollowsThePointer)
{
    show(QStringLiteral("https://example.com/a then words far away from it"));
    const std::optional<QPoint> over = pointOver(*m_text, [](const MarkdownTarget &) { return true; });
    ASSERT_TRUE(over);
    QTest::mouseMove(m_text, *over);
    // hoveredLink() is a free function, so the hovered link is state shared by the application and
    // a text has to clear what it has set.
    EXPECT_EQ(hoveredLink(), QStringLiteral("https://example.com/a"));
    QTest::mouseMove(m_text, QPoint(m_text->width() - 2, m_text->height() - 2));
    EXPECT_EQ(hoveredLink(), std::nullopt);
    QTest::mouseMove(m_text, *over);
    // The text changes under a pointer that does not move, so no mouse event comes to clear the
    // link; setting the text has to do it.
    show(QStringLiteral("no link"));
    EXPECT_EQ(hoveredLink(), std::nullopt);
}

TEST_F(MarkdownTextFixture, DrawsEmojiPicturesOnceTheyArrive)
{
    FakeBackend server;
    QImage green(8, 8, QImage::Format_RGB32);
    // One flat colour, so the middle pixel keeps it exactly when the 8 pixel picture is enlarged
    // to 48.
    green.fill(QColor(0, 200, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "PNG");
    server.on("GET", "/e/5.png", FakeReply::raw(200, png, "image/png"));
    MentionScope scope = scopeFor();
    const QString address = server.baseUrl().toString() + QStringLiteral("/e/5.png");
    scope.emojiUrl = [address](const QString &) { return std::optional(address); };
    m_provider->setScope(scope);
    show(QStringLiteral("<:ok:5>"));
    // value(0) gives an empty picture when there is none, so a miss fails the check below instead
    // of reading past the list.
    const SpanText::Picture picture = m_text->layout().paragraph(0).pictures.value(0);
    ASSERT_EQ(picture.address, address);
    // The picture arrives over the network and is looked up by address and size; 48 is the size of
    // an emoji that stands alone.
    QTRY_VERIFY_WITH_TIMEOUT(!PictureCache::of().picture(address, QSize(48, 48)).isNull(), 1000);
    // The emoji is alone, so it is large: its middle shows the picture.
    const QImage drawn = m_text->grab().toImage();
    // Half of the 48 pixels across and half of the height down is the middle of the picture.
    EXPECT_EQ(drawn.pixelColor(24, int(m_text->layout().height() / 2)), QColor(0, 200, 0));
}

TEST_F(MarkdownTextFixture, GrowsWithItsTextAtAWidth)
{
    show(QStringLiteral("word ").repeated(200));
    const int narrow = m_text->heightForWidth(200);
    const int wide = m_text->heightForWidth(600);
    // The same words need more lines at 200 pixels than at 600, so the narrow text must be the
    // higher one.
    EXPECT_GT(narrow, wide);
    EXPECT_GT(wide, 0);
    // A long word without break points wraps inside the width instead of running out of it.
    show(QString(400, u'x'));
    // If the word ran out of the width, it would be one line at both widths and the heights would
    // be equal.
    EXPECT_GT(m_text->heightForWidth(200), m_text->heightForWidth(2000));
}

}  // namespace

} // namespace tarvolin

#include "markdown_text_test.moc"
