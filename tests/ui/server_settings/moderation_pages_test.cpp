// The invites, bans and audit-log pages: which invites still work, how each line reads in both
// languages, and what the lists load, show and send.
#include "server_settings_fixture.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "ui/common/empty_state.h"
#include "ui/server_settings/loaded_list.h"
#include "ui/server_settings/moderation_lists.h"
#include "ui/settings/settings_body.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A fixed moment in UTC, passed to isWorking as the present, so cases one second apart do not
// depend on the clock or the time zone.
const QDateTime kNow = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

// One invite and whether it still works. A maxUses of 0 means no limit, and an empty expiresAt
// means it does not expire.
struct WorkingCase
{
    const char *name;
    qint64 maxUses;
    qint64 uses;
    std::optional<QDateTime> expiresAt;
    bool working;
};

// Both conditions must hold. By uses, 5 of 5 is spent while 4 of 5 still works, and 12 uses
// against a limit of 0 are fine. By time, an expiry equal to the present already counts as
// expired, and one second later still works. The last case has a day left but 1 of 1 used, so it
// fails on uses alone.
const WorkingCase kWorking[] = {
    {"unlimited_never", 0, 12, std::nullopt, true},
    {"used_up", 5, 5, std::nullopt, false},
    {"one_left", 5, 4, std::nullopt, true},
    {"expired_a_second_ago", 0, 0, kNow.addSecs(-1), false},
    {"expires_now", 0, 0, kNow, false},
    {"expires_later", 0, 0, kNow.addSecs(1), true},
    {"fresh_but_used_up", 1, 1, kNow.addDays(1), false},
};

class WorkingInvite : public testing::TestWithParam<WorkingCase>
{};

TEST_P(WorkingInvite, ByExpiryAndUses)
{
    const Invite invite{.code = "c", .maxUses = GetParam().maxUses, .uses = GetParam().uses,
                        .expiresAt = GetParam().expiresAt};
    EXPECT_EQ(isWorking(invite, kNow), GetParam().working);
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, WorkingInvite, testing::ValuesIn(kWorking), CaseName());

// With a limit the line reads as used of allowed, "2 of 5"; without one it gives the plain count,
// "12 uses". The Russian line puts the number after the word, so the phrase cannot be built by
// swapping single words.
TEST(ModerationLines, InviteLinesInBothLanguages)
{
    const Invite limited{.code = "c", .maxUses = 5, .uses = 2, .expiresAt = std::nullopt};
    const Invite open{.code = "c", .maxUses = 0, .uses = 12, .expiresAt = std::nullopt};
    EXPECT_EQ(inviteLine(L10nEn::instance(), limited, "Ann"), u"Ann · 2 of 5 · Never");
    EXPECT_EQ(inviteLine(L10nRu::instance(), limited, "Ann"), u"Ann · 2 из 5 · Без срока");
    EXPECT_EQ(inviteLine(L10nEn::instance(), open, "Ann"), u"Ann · 12 uses · Never");
    EXPECT_EQ(inviteLine(L10nRu::instance(), open, "Ann"), u"Ann · входов: 12 · Без срока");
    // Given in local time because the line prints local time: 09:07 then reads the same in
    // whatever zone the test runs. Uses are left out and read as 0.
    const Invite until{.code = "c", .expiresAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7), Qt::LocalTime)};
    EXPECT_EQ(inviteLine(L10nEn::instance(), until, "Ann"), u"Ann · 0 uses · until 05.03.2026 09:07");
    EXPECT_EQ(inviteLine(L10nRu::instance(), until, "Ann"), u"Ann · входов: 0 · до 05.03.2026 09:07");
}

// An empty reason is replaced by a phrase in the reader's language, so the line does not start
// with a bare separator.
TEST(ModerationLines, BanWithoutAReason)
{
    const Ban ban{.reason = {}, .createdAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7), Qt::LocalTime)};
    EXPECT_EQ(banLine(L10nEn::instance(), ban), u"No reason given · 05.03.2026 09:07");
    EXPECT_EQ(banLine(L10nRu::instance(), ban), u"Без причины · 05.03.2026 09:07");
}

// An action code with the phrase expected between the actor and the target. The phrases are UTF-16
// literals, which QString::fromUtf16 takes as they are, Cyrillic included.
struct AuditCase
{
    const char *code;
    const char16_t *english;
    const char16_t *russian;
};

// Every action the log names, written as the server sends it, and one it does not know.
const AuditCase kAudit[] = {
    {"guild.create", u"created the server", u"создал(а) сервер"},
    {"guild.rename", u"renamed the server", u"переименовал(а) сервер"},
    {"guild.about", u"changed the description", u"изменил(а) описание"},
    {"guild.image", u"changed a server picture", u"сменил(а) картинку сервера"},
    {"guild.owner", u"handed the server over", u"передал(а) сервер"},
    {"channel.create", u"created a channel", u"создал(а) канал"},
    {"channel.update", u"changed a channel", u"изменил(а) канал"},
    {"channel.delete", u"deleted a channel", u"удалил(а) канал"},
    {"role.create", u"created a role", u"создал(а) роль"},
    {"role.update", u"changed a role", u"изменил(а) роль"},
    {"role.delete", u"deleted a role", u"удалил(а) роль"},
    {"member.join", u"joined", u"вошёл(ла)"},
    {"member.leave", u"left", u"вышел(ла)"},
    {"member.kick", u"kicked", u"исключил(а)"},
    {"member.ban", u"banned", u"забанил(а)"},
    {"member.unban", u"unbanned", u"разбанил(а)"},
    {"member.timeout", u"timed out", u"дал(а) тайм-аут"},
    {"member.roles", u"changed roles of", u"изменил(а) роли"},
    {"invite.create", u"created an invite", u"создал(а) приглашение"},
    {"invite.revoke", u"revoked an invite", u"отозвал(а) приглашение"},
    {"message.delete", u"deleted a message by", u"удалил(а) сообщение"},
    {"message.remove", u"removed a message by", u"убрал(а) сообщение"},
    {"emoji.create", u"added an emoji", u"добавил(а) эмодзи"},
    {"emoji.update", u"renamed an emoji", u"переименовал(а) эмодзи"},
    {"emoji.delete", u"deleted an emoji", u"удалил(а) эмодзи"},
    {"sticker.create", u"added a sticker", u"добавил(а) стикер"},
    {"sticker.update", u"changed a sticker", u"изменил(а) стикер"},
    {"sticker.delete", u"deleted a sticker", u"удалил(а) стикер"},
    {"sound.create", u"added a sound", u"добавил(а) звук"},
    {"sound.update", u"changed a sound", u"изменил(а) звук"},
    {"sound.delete", u"deleted a sound", u"удалил(а) звук"},
    {"guild_create", u"created the server", u"создал(а) сервер"},
    {"guild.lock", u"did guild_lock", u"guild_lock"},
};

// Runs each row of kAudit through both languages. Two rows at its end are special: guild_create,
// with an underscore, must read like guild.create, and the unknown guild.lock falls back to its
// code with the dot turned into an underscore.
class AuditSentences : public testing::TestWithParam<AuditCase>
{};

TEST_P(AuditSentences, ReadInBothLanguages)
{
    // Actor and target are the same in each row, so the phrase alone varies. It is joined to them
    // by single spaces, as in "Ann kicked Kim".
    const AuditEntry entry{.action = GetParam().code, .actorName = "Ann", .target = "Kim"};
    EXPECT_EQ(auditSentence(L10nEn::instance(), entry).plain(),
              QStringLiteral("Ann ") + QString::fromUtf16(GetParam().english) + QStringLiteral(" Kim"));
    EXPECT_EQ(auditSentence(L10nRu::instance(), entry).plain(),
              QStringLiteral("Ann ") + QString::fromUtf16(GetParam().russian) + QStringLiteral(" Kim"));
}

// GoogleTest wants names of letters, digits and underscores, and no two alike. Once dots become
// underscores, guild.create and guild_create would collide, so the row index is appended:
// guild_create_0 and guild_create_31.
INSTANTIATE_TEST_SUITE_P(ServerSettings, AuditSentences, testing::ValuesIn(kAudit),
                         [](const testing::TestParamInfo<AuditCase> &row) {
                             QString name = QString::fromLatin1(row.param.code);
                             return name.replace(u'.', u'_').toStdString() + "_" + std::to_string(row.index);
                         });

// Without a target the sentence stops after the phrase, with no trailing space. The plain form
// keeps the name as typed, while the rich form escapes it inside its own bold tags; otherwise
// markup in a name would be drawn as formatting.
TEST(ModerationLines, AuditWithoutTargetEndsAfterThePhraseAndEscapesNames)
{
    const AuditEntry entry{.action = "member.leave", .actorName = "<b>Ann</b>"};
    const AuditSentence sentence = auditSentence(L10nEn::instance(), entry);
    EXPECT_EQ(sentence.plain(), u"<b>Ann</b> left");
    EXPECT_EQ(sentence.rich(), u"<b>&lt;b&gt;Ann&lt;/b&gt;</b> left");
    const AuditEntry banned{.action = "member.ban", .actorName = "Ann", .target = "Kim"};
    EXPECT_EQ(auditSentence(L10nEn::instance(), banned).rich(), u"<b>Ann</b> banned <b>Kim</b>");
}

// Helpers for the three list pages. They search whatever page the frame has open, so the same
// calls serve invites, bans and the audit log.
class ModerationPages : public ServerSettingsFixture
{
protected:
    QStringList texts()
    {
        QStringList all;
        for (const QLabel *label : shown<QLabel>(frame().page())) {
            // Empty labels are skipped, as they show nothing to the user.
            if (!label->text().isEmpty())
                all << label->text();
        }
        return all;
    }

    // Gives the first button with this text, or null when there is none. Tests use the null to
    // prove that an action is not offered, so a test that clicks the result must know that the
    // button is there.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *one : shown<QPushButton>(frame().page())) {
            if (one->text() == text)
                return one;
        }
        return nullptr;
    }

    // Waits until the list of T exists and is no longer loading. A failed load ends the wait too,
    // so a true result does not mean that rows are shown: a test that cares must check the state.
    // The list is looked up anew on each try, since the page may not have made it yet.
    template<typename T>
    bool waitShown()
    {
        return waitUntil([this] {
            auto *list = content<LoadedList<T>>();
            return list && list->state() != LoadedList<T>::State::Loading;
        });
    }
};

// Two that work and two that do not: "mine" has no limit, "theirs" is at 1 of 3, "spent" at 2 of
// 2, and "gone" expired in 2020. The viewer is account 1, so "theirs" belongs to someone else.
const QByteArray kInvites = R"([{"code":"mine","inviter_id":"1","uses":1},)"
                            R"({"code":"theirs","inviter_id":"2","max_uses":3,"uses":1},)"
                            R"({"code":"spent","inviter_id":"1","max_uses":2,"uses":2},)"
                            R"({"code":"gone","inviter_id":"1","expires_at":"2020-01-01T00:00:00Z"}])";

// The viewer may invite but not manage. Working codes of others are still listed, but without a
// way to revoke them. There is no go() here: with this right alone, open() already shows the
// invites.
TEST_F(ModerationPages, InvitesOfAViewerWhoDoesNotManageTheServer)
{
    backend.on("GET", "/api/v1/guilds/10/invites", FakeReply::json(200, kInvites));
    start(settingsGuildJson(R"(["invite"])"));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitShown<Invite>());
    const QStringList visible = texts();
    EXPECT_TRUE(visible.contains("mine"));
    EXPECT_TRUE(visible.contains("theirs"));
    EXPECT_FALSE(visible.contains("spent"));
    EXPECT_FALSE(visible.contains("gone"));
    EXPECT_TRUE(visible.contains(L10n::of().yourWorkingCodesNote()));
    // Only the viewer's own code can be revoked.
    EXPECT_EQ(shown<QPushButton>(frame().page()).count(), 2);   // "Invite people" and one "Revoke"
}

// With manageServer the viewer can revoke codes of others too, so both working invites have a
// button, against one in the test before.
TEST_F(ModerationPages, RevokeSendsTheCodeAndReloads)
{
    backend.on("GET", "/api/v1/guilds/10/invites", FakeReply::json(200, kInvites));
    backend.on("DELETE", "/api/v1/invites/theirs", FakeReply::raw(204));
    start(settingsGuildJson(R"(["invite","manageServer"])"));
    ASSERT_NE(open(), nullptr);
    go("Invites");
    ASSERT_TRUE(waitShown<Invite>());
    EXPECT_TRUE(texts().contains(L10n::of().workingCodesNote()));
    // The page has loaded the list already, so the reload is recognised by one more GET than this,
    // not by the presence of a GET.
    const qsizetype loads = sent("GET", "/api/v1/guilds/10/invites").size();
    QList<QPushButton *> revokes;
    for (QPushButton *one : shown<QPushButton>(frame().page())) {
        if (one->text() == L10n::of().revoke())
            revokes << one;
    }
    ASSERT_EQ(revokes.size(), 2);
    // The buttons follow the order of the list, so index 1 is "theirs". The DELETE reply is set up
    // for that code.
    QTest::mouseClick(revokes.at(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/api/v1/guilds/10/invites").size() > loads; }));
    EXPECT_EQ(sent("DELETE", "/api/v1/invites/theirs").size(), 1);
}

TEST_F(ModerationPages, NoWorkingInvitesShowsTheEmptyState)
{
    // The server does return an invite, but it is used up at 1 of 1. The empty state must
    // therefore be decided after the filter and not by the length of the reply.
    backend.on("GET", "/api/v1/guilds/10/invites", FakeReply::json(200, R"([{"code":"spent","inviter_id":"1","max_uses":1,"uses":1}])"));
    start(settingsGuildJson(R"(["invite"])"));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitShown<Invite>());
    auto *empty = content<EmptyState>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), L10n::of().noWorkingInvites());
    EXPECT_EQ(empty->text(), L10n::of().createInviteHint());
}

TEST_F(ModerationPages, AFailedLoadOffersRetryAndAReloadReplacesIt)
{
    // The single reply is used up by the first load, which fails; the lasting one below then
    // answers the retry.
    backend.once("GET", "/api/v1/guilds/10/bans", FakeReply::json(403, R"({"error":"forbidden"})"));
    backend.on("GET", "/api/v1/guilds/10/bans",
               FakeReply::json(200, R"([{"account_id":"7","username":"kim","display_name":"Kim","created_at":"2026-03-05T09:07:00Z"}])"));
    start(settingsGuildJson(R"(["kickBan"])"));
    ASSERT_NE(open(), nullptr);
    go("Bans");
    // Passes on the failed load as well, as waitShown only waits for loading to end. The state is
    // checked right after.
    ASSERT_TRUE(waitShown<Ban>());
    auto *list = content<LoadedList<Ban>>();
    EXPECT_EQ(list->state(), LoadedList<Ban>::State::Failed);
    ASSERT_NE(button(L10n::of().retry()), nullptr);
    QTest::mouseClick(button(L10n::of().retry()), Qt::LeftButton);
    // The pointer taken before the retry is used again: the same list goes from Failed to Shown,
    // and the page is not rebuilt around it.
    ASSERT_TRUE(waitUntil([&] { return list->state() == LoadedList<Ban>::State::Shown; }));
    EXPECT_TRUE(waitUntil([&] { return texts().contains("Kim"); }));
}

// The reverse of the case before: the first load succeeds and later ones get a 500. Lifting the
// ban makes the list load again, and the failure must take the place of the old rows, which would
// still show the person as banned.
TEST_F(ModerationPages, AReloadThatFailsReplacesTheList)
{
    backend.once("GET", "/api/v1/guilds/10/bans",
                 FakeReply::json(200, R"([{"account_id":"7","username":"kim","display_name":"Kim","created_at":"2026-03-05T09:07:00Z"}])"));
    backend.on("GET", "/api/v1/guilds/10/bans", FakeReply::json(500, R"({"error":"oops"})"));
    backend.on("DELETE", "/api/v1/guilds/10/bans/7", FakeReply::raw(204));
    start(settingsGuildJson(R"(["kickBan"])"));
    ASSERT_NE(open(), nullptr);
    go("Bans");
    ASSERT_TRUE(waitShown<Ban>());
    auto *list = content<LoadedList<Ban>>();
    // Asserted before the click, because button() gives null when the list did not come up and the
    // click needs a real widget.
    ASSERT_EQ(list->state(), LoadedList<Ban>::State::Shown);
    QTest::mouseClick(button(L10n::of().unban()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return list->state() == LoadedList<Ban>::State::Failed; }));
    EXPECT_EQ(sent("DELETE", "/api/v1/guilds/10/bans/7").size(), 1);
}

// The account id becomes the last part of the path in the DELETE request, so "../7" would point to
// another address. The row is still shown with its name, but without a button that would send such
// an id.
TEST_F(ModerationPages, AnUnknownIdOffersNoUnban)
{
    backend.on("GET", "/api/v1/guilds/10/bans",
               FakeReply::json(200, R"([{"account_id":"../7","username":"kim","display_name":"Kim","created_at":"2026-03-05T09:07:00Z"}])"));
    start(settingsGuildJson(R"(["kickBan"])"));
    ASSERT_NE(open(), nullptr);
    go("Bans");
    ASSERT_TRUE(waitShown<Ban>());
    EXPECT_TRUE(texts().contains("Kim"));
    EXPECT_EQ(button(L10n::of().unban()), nullptr);
}

TEST_F(ModerationPages, AuditShowsSentencesAndReasons)
{
    // The first entry has a target and a reason, the second neither, and its action is unknown.
    // Both must still give a line.
    backend.on("GET", "/api/v1/guilds/10/audit",
               FakeReply::json(200, R"([{"action":"member.ban","actor_name":"Ann","target":"Kim","reason":"spam",)"
                                    R"("created_at":"2026-03-05T09:07:00Z"},{"action":"guild.lock","actor_name":"Bo",)"
                                    R"("created_at":"2026-03-05T09:07:00Z"}])"));
    start(settingsGuildJson(R"(["manageServer"])"));
    ASSERT_NE(open(), nullptr);
    go("Audit log");
    ASSERT_TRUE(waitShown<AuditEntry>());
    const QStringList visible = texts();
    // The label holds the rich form of the sentence, so the bold tags are part of the text
    // compared.
    EXPECT_TRUE(visible.contains("<b>Ann</b> banned <b>Kim</b>"));
    EXPECT_TRUE(visible.contains("spam"));
    EXPECT_TRUE(visible.contains("<b>Bo</b> did guild_lock"));
}

} // namespace

} // namespace tarvolin
