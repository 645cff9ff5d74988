/*
 * Turns a caught exception into one sentence for the user. explain() rethrows it to learn its
 * type: an ApiError goes to refused(), which words the codes that need data from the answer and
 * leaves the others to the table, while a ValidationError goes straight to the table. Whatever
 * else arrives is worded as a server that cannot be reached.
 */
#include "ui/common/explain.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "l10n/l10n.h"
#include "ui/common/formatters.h"

#include <QDateTime>

namespace tarvolin {

namespace {

// A row names its text rather than holding it, so the table is fixed at compile time while the
// language comes from the L10n passed to the call.
struct Sentence
{
    // Views a string literal, which lives as long as the program.
    QStringView code;
    TextTable::Text text;
};

// The codes whose sentence takes nothing from the answer.
constexpr Sentence kSentences[] = {
    {u"bad_email", &L10n::checkTheEmailAddress},
    {u"code_expired", &L10n::theCodeHasExpiredAsk},
    {u"too_many_tries", &L10n::tooManyTriesAskFor},
    {u"signup_expired", &L10n::signingUpTookOver30},
    {u"bad_username", &L10n::usernameRules},
    {u"username_taken", &L10n::thisUsernameIsTaken},
    {u"bad_name", &L10n::aNameOf1To},
    {u"bad_birth_date", &L10n::checkTheDateOfBirth},
    {u"too_young", &L10n::tarvolinIsFor14And},
    {u"discord_off", &L10n::discordSignInIsUnavailable},
    {u"discord_denied", &L10n::discordSignInWasCancelled},
    {u"discord_email",
     &L10n::yourDiscordEmailIsNot},
    {u"discord_expired", &L10n::discordSignInTookToo},
    {u"discord_failed", &L10n::discordDidNotAnswerTry},
    {u"discord_taken", &L10n::thatDiscordAccountAlreadySigns},
    {u"forbidden", &L10n::youDontHaveTheRights},
    {u"not_found", &L10n::notFound},
    {u"invite_invalid", &L10n::theInviteIsInvalidOr},
    {u"bad_invite", &L10n::theInviteIsInvalidOr},
    {u"banned", &L10n::youAreBannedFromThis},
    {u"voice_full", &L10n::theChannelIsFull},
    {u"cannot_add", &L10n::cantSendARequestTo},
    {u"cannot_message", &L10n::thisPersonDoesntTakeMessages},
    {u"not_friend", &L10n::onlyFriendsCanBeAdded},
    {u"no_request", &L10n::theRequestIsNoLonger},
    {u"owner_stays", &L10n::theOwnerStaysHandThe},
    {u"bad_role", &L10n::thisRoleCannotBeChanged},
    {u"bad_channel", &L10n::checkTheChannelSettings},
    {u"bad_timeout", &L10n::aTimeOutLastsUp},
    {u"bad_report", &L10n::thisReportCannotBeSent},
    {u"group_full", &L10n::aGroupHas10People},
    {u"bad_presence", &L10n::tooLongALineOr},
    {u"bad_search", &L10n::searchTakes2To100},
    {u"not_in_voice", &L10n::theyHaveAlreadyLeftVoice},
    {u"bad_group", &L10n::pickAtLeastOneFriend},
    {u"too_many_reports", &L10n::tooManyReportsTryAgain},
    {u"bad_image", &L10n::aPicturePNGJPEGGIF},
    {u"not_uploaded", &L10n::aPicturePNGJPEGGIF},
    {u"name_taken", &L10n::thatNameIsAlreadyOn},
    {u"limit_reached", &L10n::noRoomLeftDeleteSomething},
    {u"bad_sound", &L10n::couldNotReadTheSound},
    {u"sound_too_long", &L10n::theFileIsOver30},
    {u"rate_limited", &L10n::tooManyRequestsInA},
};

QString offline(const L10n &l10n)
{
    return l10n.cannotReachTheServerCheck();
}

// The sentence of a suspended account; the label "Reason: " stays without a reason.
QString suspended(const L10n &l10n, const JsonValue &data)
{
    const JsonValue reasonValue = data["reason"];
    // A reason that is not text counts as none, and the sentence then ends after its label.
    const QString reason = reasonValue.isText() ? reasonValue.text() : QString();
    const JsonValue untilValue = data["suspended_until"];
    // An end that is missing or cannot be parsed gives an invalid time, which takes the sentence
    // without an end below.
    const QDateTime until = untilValue.isText()
                                ? QDateTime::fromString(untilValue.text(), Qt::ISODateWithMs)
                                : QDateTime();
    // The year as written, before the shift to local time: 9999 stands for "no end".
    if (!until.isValid() || until.date().year() >= 9999)
        return l10n.theAccountIsSuspendedReason()
               + reason;
    return l10n.theAccountIsSuspendedUntil()
           + shortTime(until) + l10n.reason() + reason;
}

// The sentence of a code of the table; the general one for any other.
QString sentenceOf(const L10n &l10n, QStringView code)
{
    // The first match from the top wins, so a second row for the same code would have no effect.
    // Several codes may share a sentence, as invite_invalid and bad_invite do.
    for (const Sentence &sentence : kSentences) {
        if (sentence.code == code)
            return l10n.text(sentence.text);
    }
    // A code without a row, such as one the server gains later, still gets a readable answer.
    return l10n.somethingWentWrongTryAgain();
}

QString refused(const L10n &l10n, const ApiError &error)
{
    const QString &code = error.error();
    // The codes handled here and below have no row in the table; without their branches they would
    // end in the general sentence.
    if (code == u"bad_code") {
        const JsonValue left = error.data()["tries_left"];
        // A count that is not a whole number is shown as 0. With tries_left at 2 the sentence ends
        // in "2.".
        const QString n = QString::number(left.isInteger() ? left.integer() : 0);
        return l10n.wrongCodeTriesLeft() + n
               + u'.';
    }
    if (code == u"too_soon") {
        // When the answer names no waiting time the sentence says 1; with 30 it puts "30" between
        // the two texts.
        const QString n = QString::number(error.retryAfter().value_or(1));
        return l10n.wait() + n
               + l10n.sAndTryAgain();
    }
    if (code == u"suspended")
        return suspended(l10n, error.data());
    return sentenceOf(l10n, code);
}

} // namespace

QString explain(const L10n &l10n, std::exception_ptr failure)
{
    try {
        // Rethrowing a null pointer is undefined behaviour, so a null failure skips it and falls
        // through to the offline sentence.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return refused(l10n, error);
    } catch (const ValidationError &error) {
        // The converted string is a temporary that lives until sentenceOf() returns, long enough
        // for the view it is passed as.
        return sentenceOf(l10n, QString::fromStdString(error.code()));
    } catch (...) {
    }
    // Reached with a null failure or after the catch-all handler, which swallows other exceptions
    // so that they do not leave this function.
    return offline(l10n);
}

} // namespace tarvolin

