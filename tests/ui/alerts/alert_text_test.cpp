// The text of an alert: the readable one-line form of previews (mentions as names, times for the
// reader), the call and file texts, and the cut at 140 units that never splits a character.
#include "api/models/message.h"
#include "l10n/active_language.h"
#include "ui/alerts/alert_text.h"

#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// One message and the alert text it must give.
struct TextCase
{
    const char *name;
    QString content;
    // Marks the message as a call record, whose text is fixed: the row with the content "anything"
    // still expects "Calling you".
    bool call;
    QString expected;
};

// One UTF-16 unit, added after the cut, so a cut text can be one unit longer than the limit.
const QString kEllipsis = QStringLiteral("\u2026");
const QString kFace = QStringLiteral("\U0001F600");   // two UTF-16 units
// A family: four people joined into one character, eleven units.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");

QString repeat(QChar c, int count)
{
    return QString(count, c);
}

// The cut moves back to the start of a character that would cross unit 140. 139 letters and a
// two-unit face make 141, so the face goes whole and 139 letters stay; 135 letters and the
// eleven-unit family make 146, so 135 stay. Mentions are replaced before the cut: 137 letters and
// "@Two" make 141, which leaves "@Tw".
const TextCase kTexts[] = {
    {"KnownMentionsBecomeNames", "hi <@2> and <@3>!", false, "hi @Two and @Three!"},
    {"UnknownMentionIsAnEllipsis", "ping <@77>", false, "ping @" + kEllipsis},
    {"RolesAndChannelsReadAsInPreviews", "<@&5> <#101>", false, "@" + kEllipsis + " #" + kEllipsis},
    {"TimesAreWrittenForTheReader", "at <t:1798410600:t>, <t:1798410600:d>", false, "at 22:30, 12/27/2026"},
    {"ServerEmojiByName", "gg <:party:7> <a:wave:8>", false, "gg :party: :wave:"},
    {"SpoilersStayHidden", "it was ||Rosebud||", false, "it was [spoiler]"},
    {"MarkupAndLinesFlatten", "**big**\nnews", false, "big news"},
    {"CallRecordCalls", "anything", true, "Calling you"},
    {"NoTextIsAFile", "", false, "sent a file"},
    {"Exactly140StaysWhole", repeat(u'a', 140), false, repeat(u'a', 140)},
    {"141IsCutTo140", repeat(u'a', 141), false, repeat(u'a', 140) + kEllipsis},
    {"SurrogatePairAcrossTheCutGoesWhole", repeat(u'a', 139) + kFace + "b", false,
     repeat(u'a', 139) + kEllipsis},
    {"AccentAcrossTheCutGoesWithItsLetter", repeat(u'a', 139) + QStringLiteral("e\u0301z"), false,
     repeat(u'a', 139) + kEllipsis},
    {"EmojiSequenceAcrossTheCutGoesWhole", repeat(u'a', 135) + kFamily, false,
     repeat(u'a', 135) + kEllipsis},
    {"NamesCountTowardTheCut", repeat(u'a', 137) + "<@2>", false,
     repeat(u'a', 137) + "@Tw" + kEllipsis},
};

class AlertTexts : public testing::TestWithParam<TextCase> {};

TEST_P(AlertTexts, ReadAsTheUserShouldSeeThem)
{
    // The language is shared by the whole process, and the expected texts are English. It is put
    // back at the end; the checks between are EXPECTs, which do not leave the test early.
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    // The row with times expects 22:30 on 12/27/2026, which is right only in UTC.
    const ScopedTimeZone zone("UTC");
    const TextCase &row = GetParam();
    Message message;
    message.content = row.content;
    message.editExtras().call = row.call;
    // Knows two users; for any other id it returns nothing, and the mention then reads as an
    // ellipsis.
    const QString text = alert_text::of(message, [](const QString &id) -> std::optional<QString> {
        if (id == u"2")
            return QStringLiteral("Two");
        if (id == u"3")
            return QStringLiteral("Three");
        return std::nullopt;
    });
    EXPECT_EQ(text, row.expected);
    EXPECT_LE(text.size(), alert_text::kLongest + 1);
    if (!text.isEmpty()) {
        EXPECT_FALSE(text.at(text.size() - 1).isHighSurrogate());
    }
    ActiveLanguage::instance().setStoredLocale({});
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertTexts, testing::ValuesIn(kTexts), CaseName());

TEST(AlertTexts, SpeakRussian)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    Message call;
    call.editExtras().call = true;
    // Neither message here mentions anyone, so an empty name lookup is enough.
    EXPECT_EQ(alert_text::of(call, {}), u"Звонит вам");
    EXPECT_EQ(alert_text::of(Message{}, {}), u"отправил(а) файл");
    ActiveLanguage::instance().setStoredLocale({});
}

TEST(AlertTexts, OneCharacterLongerThanTheAllowanceIsCutBetweenCodePoints)
{
    // A letter with 200 combining marks is one character of 201 units.
    const QString heavy = u'a' + QString(200, QChar(0x0301));
    // Moving back to the start of the character would leave no text at all, so here the cut falls
    // inside it: the letter and 139 of its marks stay.
    const QString cut = alert_text::shortened(heavy);
    EXPECT_EQ(cut, heavy.left(140) + kEllipsis);
}

} // namespace

} // namespace tarvolin
