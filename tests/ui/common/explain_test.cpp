// Every failure becomes one sentence in either language.
#include "ui/common/explain.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "ui/common/formatters.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// Checks how a failure, held as an exception pointer, becomes the sentence shown to a person
// through explain, and the short label that failureKind gives. A table of server error codes is
// run through explain in English and in Russian. The separate tests then cover input turned down
// before sending, failures that are no refusal at all, a suspension with a readable end, and the
// labels. The tests share no state: each builds its own failures, and the two language objects are
// only passed in.
struct ExplainCase
{
    const char *name;
    // Matched exactly, case included: BAD_EMAIL gets the general sentence although bad_email has
    // its own.
    const char *code;
    // JSON text, parsed anew for each row. A code that brings no details still gives an empty
    // object. The keys the rows use are tries_left, retry_after, reason and suspended_until.
    const char *data;   // the answer's object
    // Compared whole, so a changed full stop or quote mark in the translations fails the row. The
    // text is UTF-16 and is read up to its terminating zero.
    const char16_t *english;
    const char16_t *russian;
};

// Besides one row or more per code, the table fixes what happens when details are missing or
// unusable. Without tries_left the count reads as 0, and without retry_after the wait reads as 1
// s. An end in the year 9999 and an end that is no date, "soon", both give the suspension sentence
// with no date, and a missing reason leaves nothing after the colon. An unknown code and an empty
// one both fall to the general sentence.
const ExplainCase kCodes[] = {
    {"bad_email", "bad_email", "{}", u"Check the email address.", u"Проверьте адрес почты."},
    {"bad_code", "bad_code", R"({"tries_left":3})", u"Wrong code. Tries left: 3.",
     u"Код не подошёл. Осталось попыток: 3."},
    {"bad_code_without_tries", "bad_code", "{}", u"Wrong code. Tries left: 0.",
     u"Код не подошёл. Осталось попыток: 0."},
    {"code_expired", "code_expired", "{}", u"The code has expired. Ask for a new one.",
     u"Код устарел. Запросите новый."},
    {"too_many_tries", "too_many_tries", "{}", u"Too many tries. Ask for a new code.",
     u"Слишком много попыток. Запросите новый код."},
    {"too_soon", "too_soon", R"({"retry_after":42})", u"Wait 42 s and try again.",
     u"Подождите 42 с и попробуйте снова."},
    {"too_soon_without_wait", "too_soon", "{}", u"Wait 1 s and try again.",
     u"Подождите 1 с и попробуйте снова."},
    {"signup_expired", "signup_expired", "{}",
     u"Signing up took over 30 minutes. Start again from signing in.",
     u"Регистрация заняла больше 30 минут. Начните со входа заново."},
    {"bad_username", "bad_username", "{}",
     u"Latin letters, digits, dot and _ only, 2 to 32 characters.",
     u"Только латиница, цифры, точка и _, от 2 до 32 знаков."},
    {"username_taken", "username_taken", "{}", u"This username is taken.", u"Это имя уже занято."},
    {"bad_name", "bad_name", "{}", u"A name of 1 to 32 characters.", u"Имя от 1 до 32 знаков."},
    {"bad_birth_date", "bad_birth_date", "{}", u"Check the date of birth.",
     u"Проверьте дату рождения."},
    {"too_young", "too_young", "{}", u"Tarvolin is for 14 and over.", u"Tarvolin доступен с 14 лет."},
    {"discord_off", "discord_off", "{}",
     u"Discord sign-in is unavailable right now. Sign in with email.",
     u"Вход через Discord сейчас недоступен. Войдите по почте."},
    {"discord_denied", "discord_denied", "{}",
     u"Discord sign-in was cancelled. You can sign in with email.",
     u"Вход через Discord отменён. Можно войти по почте."},
    {"discord_email", "discord_email", "{}",
     u"Your Discord email is not verified. Verify it in Discord settings or sign in with email.",
     u"В Discord не подтверждена почта. Подтвердите её в настройках Discord или войдите по почте."},
    {"discord_expired", "discord_expired", "{}", u"Discord sign-in took too long. Try again.",
     u"Вход через Discord занял слишком долго. Попробуйте ещё раз."},
    {"discord_failed", "discord_failed", "{}",
     u"Discord did not answer. Try again or sign in with email.",
     u"Discord не ответил. Попробуйте ещё раз или войдите по почте."},
    {"discord_taken", "discord_taken", "{}",
     u"That Discord account already signs in to another Tarvolin account.",
     u"Этот Discord уже входит в другой аккаунт Tarvolin."},
    {"suspended_for_good", "suspended", R"({"reason":"spam","suspended_until":"9999-12-31T00:00:00Z"})",
     u"The account is suspended. Reason: spam", u"Аккаунт заблокирован. Причина: spam"},
    {"suspended_until_unreadable", "suspended", R"({"reason":"spam","suspended_until":"soon"})",
     u"The account is suspended. Reason: spam", u"Аккаунт заблокирован. Причина: spam"},
    {"suspended_without_reason", "suspended", "{}", u"The account is suspended. Reason: ",
     u"Аккаунт заблокирован. Причина: "},
    {"forbidden", "forbidden", "{}", u"You don't have the rights for this.", u"Не хватает прав."},
    {"not_found", "not_found", "{}", u"Not found.", u"Не найдено."},
    {"invite_invalid", "invite_invalid", "{}", u"The invite is invalid or has expired.",
     u"Приглашение недействительно или истекло."},
    {"bad_invite", "bad_invite", "{}", u"The invite is invalid or has expired.",
     u"Приглашение недействительно или истекло."},
    {"banned", "banned", "{}", u"You are banned from this server.",
     u"Вы заблокированы на этом сервере."},
    {"voice_full", "voice_full", "{}", u"The channel is full.", u"В канале нет мест."},
    {"cannot_add", "cannot_add", "{}", u"Can't send a request to this person.",
     u"Этому человеку нельзя отправить запрос."},
    {"cannot_message", "cannot_message", "{}", u"This person doesn't take messages from you.",
     u"Этот человек не принимает от вас сообщения."},
    {"not_friend", "not_friend", "{}", u"Only friends can be added.",
     u"Добавить можно только друзей."},
    {"no_request", "no_request", "{}", u"The request is no longer there.", u"Запроса уже нет."},
    {"owner_stays", "owner_stays", "{}", u"The owner stays. Hand the server over first.",
     u"Владелец не может уйти. Сначала передайте сервер."},
    {"bad_role", "bad_role", "{}", u"This role cannot be changed like that.",
     u"Эту роль так изменить нельзя."},
    {"bad_channel", "bad_channel", "{}", u"Check the channel settings.",
     u"Проверьте настройки канала."},
    {"bad_timeout", "bad_timeout", "{}", u"A time-out lasts up to 28 days.",
     u"Тайм-аут длится не больше 28 дней."},
    {"bad_report", "bad_report", "{}", u"This report cannot be sent.",
     u"Эту жалобу отправить нельзя."},
    {"group_full", "group_full", "{}", u"A group has 10 people at most.",
     u"В группе не больше 10 человек."},
    {"bad_presence", "bad_presence", "{}", u"Too long a line or game name.",
     u"Слишком длинная строка или название игры."},
    {"bad_search", "bad_search", "{}", u"Search takes 2 to 100 letters.",
     u"Для поиска нужно от 2 до 100 букв."},
    {"not_in_voice", "not_in_voice", "{}", u"They have already left voice.",
     u"Человек уже вышел из голоса."},
    {"bad_group", "bad_group", "{}", u"Pick at least one friend.",
     u"Выберите хотя бы одного друга."},
    {"too_many_reports", "too_many_reports", "{}", u"Too many reports. Try again later.",
     u"Слишком много жалоб. Попробуйте позже."},
    {"bad_image", "bad_image", "{}",
     u"A picture: PNG, JPEG, GIF or WebP, up to 8 MB and 4096 pixels a side.",
     u"Нужна картинка PNG, JPEG, GIF или WebP, до 8 МБ и 4096 точек по стороне."},
    {"not_uploaded", "not_uploaded", "{}",
     u"A picture: PNG, JPEG, GIF or WebP, up to 8 MB and 4096 pixels a side.",
     u"Нужна картинка PNG, JPEG, GIF или WebP, до 8 МБ и 4096 точек по стороне."},
    {"name_taken", "name_taken", "{}", u"That name is already on the server",
     u"Такое имя уже есть на сервере"},
    {"limit_reached", "limit_reached", "{}", u"No room left: delete something first",
     u"Места больше нет: удалите что-нибудь лишнее"},
    {"bad_sound", "bad_sound", "{}", u"Could not read the sound: MP3, OGG or WAV please",
     u"Не получилось прочитать звук: нужен MP3, OGG или WAV"},
    {"sound_too_long", "sound_too_long", "{}", u"The file is over 30 seconds",
     u"Файл длиннее 30 секунд"},
    {"rate_limited", "rate_limited", "{}",
     u"Too many requests in a row. Wait a minute and press «Try again».",
     u"Слишком много запросов подряд. Подождите минуту и нажмите «Повторить»."},
    {"unknown_code", "no_such_code", "{}", u"Something went wrong. Try again.",
     u"Не получилось. Попробуйте ещё раз."},
    {"code_in_capitals", "BAD_EMAIL", "{}", u"Something went wrong. Try again.",
     u"Не получилось. Попробуйте ещё раз."},
    {"no_code", "", "{}", u"Something went wrong. Try again.", u"Не получилось. Попробуйте ещё раз."},
};

// Adds nothing to the gtest base: the rows carry all the data, so the fixture needs no set-up.
class ExplainCodes : public testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainCodes, GiveTheirSentenceInBothLanguages)
{
    const ExplainCase &c = GetParam();
    // The status is 400 for every row, even for codes such as forbidden or not_found, so the
    // sentence has to come from the code and its data and not from the status.
    const auto failure = std::make_exception_ptr(
        ApiError(400, QString::fromUtf8(c.code), JsonValue::parse(c.data)));
    // One pointer serves both languages, so explain must leave the failure usable for a second
    // call.
    EXPECT_EQ(explain(L10nEn::instance(), failure), QString::fromUtf16(c.english));
    EXPECT_EQ(explain(L10nRu::instance(), failure), QString::fromUtf16(c.russian));
}

// ValuesIn copies the rows, and the pointers inside them stay good because they point to string
// literals. gtest accepts only unique parameter names made of letters, digits and underscores, so
// a new row's name should keep to that as the present ones do.
INSTANTIATE_TEST_SUITE_P(Explain, ExplainCodes, testing::ValuesIn(kCodes), CaseName());

// A check the client made before sending reads like the server's refusal of the same input.
TEST(Explain, TurnedDownInputReadsLikeItsRefusal)
{
    // The first two pairs of sentences repeat the rows of kCodes for the same codes, so a change
    // of wording has to be made in both places. The last row shows that an unknown check falls to
    // the same general sentence as an unknown server code.
    const struct
    {
        const char *code;
        const char16_t *english;
        const char16_t *russian;
    } cases[] = {
        {"bad_email", u"Check the email address.", u"Проверьте адрес почты."},
        {"bad_birth_date", u"Check the date of birth.", u"Проверьте дату рождения."},
        {"no_such_check", u"Something went wrong. Try again.", u"Не получилось. Попробуйте ещё раз."},
    };
    for (const auto &c : cases) {
        // Built from the code alone: there is no status and no data here, so explain has nothing
        // else to choose by.
        const auto failure = std::make_exception_ptr(ValidationError(c.code));
        // All rows run inside one test, so the code is added to the message to show which row
        // failed.
        EXPECT_EQ(explain(L10nEn::instance(), failure), QString::fromUtf16(c.english)) << c.code;
        EXPECT_EQ(explain(L10nRu::instance(), failure), QString::fromUtf16(c.russian)) << c.code;
        // The label keeps the code here, for example "not sent: bad_email", while a server refusal
        // is labelled by its status alone.
        EXPECT_EQ(failureKind(failure), QStringLiteral("not sent: ") + c.code);
    }
}

// Failures of quite different types share one sentence, including a malformed answer and an
// unrelated runtime error, so the no-connection text is the fallback for whatever explain does not
// recognise among these.
TEST(Explain, AnythingButARefusalReadsAsNoConnection)
{
    // The last two entries are the edge cases. The thrown 42 does not derive from std::exception,
    // so a handler for that base alone would let it through. The null pointer holds no exception,
    // and rethrowing it is undefined behaviour, so it has to be told apart before any rethrow.
    const std::exception_ptr failures[] = {
        std::make_exception_ptr(TimeoutError("no answer")),
        std::make_exception_ptr(TransportError("connection refused")),
        std::make_exception_ptr(FormatError("id", "not a text")),
        std::make_exception_ptr(std::runtime_error("anything")),
        std::make_exception_ptr(42),
        nullptr,
    };
    for (const auto &failure : failures) {
        EXPECT_EQ(explain(L10nEn::instance(), failure),
                  u"Cannot reach the server. Check your connection.");
        EXPECT_EQ(explain(L10nRu::instance(), failure), u"Нет связи с сервером. Проверьте интернет.");
    }
}

// The counterpart of the suspension rows in kCodes, which give no date: a readable end of 2030
// puts "until" and the moment before the reason.
TEST(Explain, NamesTheEndOfASuspensionInLocalTime)
{
    const auto failure = std::make_exception_ptr(ApiError(
        403, "suspended",
        JsonValue::parse(R"({"reason":"spam","suspended_until":"2030-06-01T12:30:00Z"})")));
    // The expected moment goes through shortTime because the result depends on the time zone of
    // the machine. 12:30 UTC reads as 01.06.2030 12:30 where local time is UTC, and as 01.06.2030
    // 15:30 where it is three hours ahead, so a fixed text would pass in some zones only.
    const QString until = shortTime(QDateTime(QDate(2030, 6, 1), QTime(12, 30), Qt::UTC));
    // The date stands between "until" and the full stop, and the reason still ends the sentence as
    // it does without a date.
    EXPECT_EQ(explain(L10nEn::instance(), failure),
              "The account is suspended until " + until + ". Reason: spam");
    EXPECT_EQ(explain(L10nRu::instance(), failure),
              QStringLiteral(u"Аккаунт заблокирован до ") + until + QStringLiteral(u". Причина: spam"));
}

TEST(Explain, FailureKindsLeaveTheDetailsOut)
{
    // Only the status is kept; the code bad_code does not appear in the label.
    EXPECT_EQ(failureKind(std::make_exception_ptr(ApiError(401, "bad_code"))), "status 401");
    // The message of this error holds a request address with a state value in it. The exact
    // comparison proves that none of that text gets into the label.
    EXPECT_EQ(failureKind(std::make_exception_ptr(
                  TransportError("http://127.0.0.1/api/v1/auth/discord/secret-state: refused"))),
              "no connection");
    // A timeout keeps its own label, although explain gives it the same sentence as a broken
    // connection.
    EXPECT_EQ(failureKind(std::make_exception_ptr(TimeoutError("x"))), "timed out");
    // An error of no known kind gives a bare word, and its own message is dropped.
    EXPECT_EQ(failureKind(std::make_exception_ptr(std::runtime_error("x"))), "failed");
}

} // namespace

} // namespace tarvolin
