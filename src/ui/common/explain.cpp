#include "ui/common/explain.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "l10n/l10n.h"
#include "ui/common/formatters.h"

#include <QDateTime>

namespace {

struct Sentence
{
    QStringView code;
    QStringView english;
    QStringView russian;
};

// The codes whose sentence takes nothing from the answer.
constexpr Sentence kSentences[] = {
    {u"bad_email", u"Check the email address.", u"Проверьте адрес почты."},
    {u"code_expired", u"The code has expired. Ask for a new one.", u"Код устарел. Запросите новый."},
    {u"too_many_tries", u"Too many tries. Ask for a new code.",
     u"Слишком много попыток. Запросите новый код."},
    {u"signup_expired", u"Signing up took over 30 minutes. Start again from signing in.",
     u"Регистрация заняла больше 30 минут. Начните со входа заново."},
    {u"bad_username", u"Latin letters, digits, dot and _ only, 2 to 32 characters.",
     u"Только латиница, цифры, точка и _, от 2 до 32 знаков."},
    {u"username_taken", u"This username is taken.", u"Это имя уже занято."},
    {u"bad_name", u"A name of 1 to 32 characters.", u"Имя от 1 до 32 знаков."},
    {u"bad_birth_date", u"Check the date of birth.", u"Проверьте дату рождения."},
    {u"too_young", u"Tarvolin is for 14 and over.", u"Tarvolin доступен с 14 лет."},
    {u"discord_off", u"Discord sign-in is unavailable right now. Sign in with email.",
     u"Вход через Discord сейчас недоступен. Войдите по почте."},
    {u"discord_denied", u"Discord sign-in was cancelled. You can sign in with email.",
     u"Вход через Discord отменён. Можно войти по почте."},
    {u"discord_email",
     u"Your Discord email is not verified. Verify it in Discord settings or sign in with email.",
     u"В Discord не подтверждена почта. Подтвердите её в настройках Discord или войдите по почте."},
    {u"discord_expired", u"Discord sign-in took too long. Try again.",
     u"Вход через Discord занял слишком долго. Попробуйте ещё раз."},
    {u"discord_failed", u"Discord did not answer. Try again or sign in with email.",
     u"Discord не ответил. Попробуйте ещё раз или войдите по почте."},
    {u"discord_taken", u"That Discord account already signs in to another Tarvolin account.",
     u"Этот Discord уже входит в другой аккаунт Tarvolin."},
    {u"forbidden", u"You don't have the rights for this.", u"Не хватает прав."},
    {u"not_found", u"Not found.", u"Не найдено."},
    {u"invite_invalid", u"The invite is invalid or has expired.",
     u"Приглашение недействительно или истекло."},
    {u"bad_invite", u"The invite is invalid or has expired.",
     u"Приглашение недействительно или истекло."},
    {u"banned", u"You are banned from this server.", u"Вы заблокированы на этом сервере."},
    {u"voice_full", u"The channel is full.", u"В канале нет мест."},
    {u"cannot_add", u"Can't send a request to this person.",
     u"Этому человеку нельзя отправить запрос."},
    {u"cannot_message", u"This person doesn't take messages from you.",
     u"Этот человек не принимает от вас сообщения."},
    {u"not_friend", u"Only friends can be added.", u"Добавить можно только друзей."},
    {u"no_request", u"The request is no longer there.", u"Запроса уже нет."},
    {u"owner_stays", u"The owner stays. Hand the server over first.",
     u"Владелец не может уйти. Сначала передайте сервер."},
    {u"bad_role", u"This role cannot be changed like that.", u"Эту роль так изменить нельзя."},
    {u"bad_channel", u"Check the channel settings.", u"Проверьте настройки канала."},
    {u"bad_timeout", u"A time-out lasts up to 28 days.", u"Тайм-аут длится не больше 28 дней."},
    {u"bad_report", u"This report cannot be sent.", u"Эту жалобу отправить нельзя."},
    {u"group_full", u"A group has 10 people at most.", u"В группе не больше 10 человек."},
    {u"bad_presence", u"Too long a line or game name.",
     u"Слишком длинная строка или название игры."},
    {u"bad_search", u"Search takes 2 to 100 letters.", u"Для поиска нужно от 2 до 100 букв."},
    {u"not_in_voice", u"They have already left voice.", u"Человек уже вышел из голоса."},
    {u"bad_group", u"Pick at least one friend.", u"Выберите хотя бы одного друга."},
    {u"too_many_reports", u"Too many reports. Try again later.",
     u"Слишком много жалоб. Попробуйте позже."},
    {u"bad_image", u"A picture: PNG, JPEG, GIF or WebP, up to 8 MB and 4096 pixels a side.",
     u"Нужна картинка PNG, JPEG, GIF или WebP, до 8 МБ и 4096 точек по стороне."},
    {u"not_uploaded", u"A picture: PNG, JPEG, GIF or WebP, up to 8 MB and 4096 pixels a side.",
     u"Нужна картинка PNG, JPEG, GIF или WebP, до 8 МБ и 4096 точек по стороне."},
    {u"name_taken", u"That name is already on the server", u"Такое имя уже есть на сервере"},
    {u"limit_reached", u"No room left: delete something first",
     u"Места больше нет: удалите что-нибудь лишнее"},
    {u"bad_sound", u"Could not read the sound: MP3, OGG or WAV please",
     u"Не получилось прочитать звук: нужен MP3, OGG или WAV"},
    {u"sound_too_long", u"The file is over 30 seconds", u"Файл длиннее 30 секунд"},
    {u"rate_limited", u"Too many requests in a row. Wait a minute and press «Try again».",
     u"Слишком много запросов подряд. Подождите минуту и нажмите «Повторить»."},
};

QString offline(const L10n &l10n)
{
    return l10n.pick(u"Cannot reach the server. Check your connection.",
                     u"Нет связи с сервером. Проверьте интернет.");
}

// The sentence of a suspended account; the label "Reason: " stays without a reason.
QString suspended(const L10n &l10n, const JsonValue &data)
{
    const JsonValue reasonValue = data["reason"];
    const QString reason = reasonValue.isText() ? reasonValue.text() : QString();
    const JsonValue untilValue = data["suspended_until"];
    const QDateTime until = untilValue.isText()
                                ? QDateTime::fromString(untilValue.text(), Qt::ISODateWithMs)
                                : QDateTime();
    // The year as written, before the shift to local time: 9999 stands for "no end".
    if (!until.isValid() || until.date().year() >= 9999)
        return l10n.pick(u"The account is suspended. Reason: ", u"Аккаунт заблокирован. Причина: ")
               + reason;
    return l10n.pick(u"The account is suspended until ", u"Аккаунт заблокирован до ")
           + shortTime(until) + l10n.pick(u". Reason: ", u". Причина: ") + reason;
}

// The sentence of a code of the table; the general one for any other.
QString sentenceOf(const L10n &l10n, QStringView code)
{
    for (const Sentence &sentence : kSentences) {
        if (sentence.code == code)
            return l10n.pick(sentence.english, sentence.russian);
    }
    return l10n.pick(u"Something went wrong. Try again.", u"Не получилось. Попробуйте ещё раз.");
}

QString refused(const L10n &l10n, const ApiError &error)
{
    const QString &code = error.error();
    if (code == u"bad_code") {
        const JsonValue left = error.data()["tries_left"];
        const QString n = QString::number(left.isInteger() ? left.integer() : 0);
        return l10n.pick(u"Wrong code. Tries left: ", u"Код не подошёл. Осталось попыток: ") + n
               + u'.';
    }
    if (code == u"too_soon") {
        const QString n = QString::number(error.retryAfter().value_or(1));
        return l10n.pick(u"Wait ", u"Подождите ") + n
               + l10n.pick(u" s and try again.", u" с и попробуйте снова.");
    }
    if (code == u"suspended")
        return suspended(l10n, error.data());
    return sentenceOf(l10n, code);
}

} // namespace

QString explain(const L10n &l10n, std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return refused(l10n, error);
    } catch (const ValidationError &error) {
        return sentenceOf(l10n, QString::fromStdString(error.code()));
    } catch (...) {
    }
    return offline(l10n);
}

QString failureKind(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return QStringLiteral("status %1").arg(error.status());
    } catch (const TimeoutError &) {
        return QStringLiteral("timed out");
    } catch (const TransportError &) {
        return QStringLiteral("no connection");
    } catch (const FormatError &) {
        return QStringLiteral("unreadable answer");
    } catch (const ValidationError &error) {
        return QStringLiteral("not sent: ") + QString::fromStdString(error.code());
    } catch (...) {
    }
    return QStringLiteral("failed");
}
