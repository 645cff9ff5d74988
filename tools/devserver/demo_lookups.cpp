// Message search and the people of a reaction over the demo histories, and their routes.
#include "demo_account.h"
#include "dev_server.h"
#include "state/store/place.h"

#include "api/models/model_reading.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>

namespace tarvolin {

// Takes at most a page of matches from each channel the query covers, then merges them by sorting
// and cuts the result to one page. The cap per channel loses nothing: with a limit of 25 and three
// channels, up to 75 candidates are sorted, and a channel's 26th match could never reach the final
// 25.
QJsonArray DemoAccount::search(const SearchQuery &query) const
{
    QList<QJsonObject> found;
    for (auto history = m_histories.cbegin(); history != m_histories.cend(); ++history) {
        const QString &channelId = history.key();
        // A channel id wins over a guild id when both are given; with neither, each history is
        // searched.
        if (query.channelId ? channelId != *query.channelId
                            : query.guildId && m_guildOfChannel.value(channelId) != *query.guildId)
            continue;
        // Newest first, so that each place gives at most a page.
        qsizetype kept = 0;
        for (qsizetype i = history->size() - 1; i >= 0 && kept < query.limit; --i) {
            // The bound is exclusive, so the last id of one page can be passed as `before` to get
            // the next without repeating it. The id is tested before the message itself is
            // fetched.
            if (query.before && compareIds(history->idAt(i), *query.before) >= 0)
                continue;
            const QJsonObject message = history->at(i);
            if (query.authorId && message.value(u"author_id").toString() != *query.authorId)
                continue;
            // The words are matched as one run of text, not one by one: "raid night" does not find
            // "night raid".
            if (!message.value(u"content").toString().contains(query.words, Qt::CaseInsensitive))
                continue;
            found.append(message);
            ++kept;
        }
    }
    // Histories are visited in channel order, so their matches have to be sorted together to put
    // the newest first.
    std::sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return compareIds(a.value(u"id").toString(), b.value(u"id").toString()) > 0;
    });
    QJsonArray page;
    for (qsizetype i = 0; i < std::min(found.size(), query.limit); ++i)
        page.append(found[i]);
    return page;
}

FakeReply DevServer::search(const FakeRequest &request) const
{
    const QUrlQuery items = request.queryItems();
    // Keeps a missing parameter apart from one that is present but empty: the first sets no
    // filter, the second filters by an empty value.
    auto optional = [&](const char *name) -> std::optional<QString> {
        if (!items.hasQueryItem(QLatin1String(name)))
            return std::nullopt;
        return items.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    // Trimmed before the length check, so a single letter padded with spaces is still refused with
    // 400.
    const QString words = items.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    if (words.size() < 2)
        return FakeReply::json(400, R"({"error":"bad_request"})");
    const QJsonArray page = m_account.search({.words = words,
                                              .guildId = optional("guild_id"),
                                              .channelId = optional("channel_id"),
                                              .authorId = optional("author_id"),
                                              .before = optional("before")});
    return FakeReply::json(200, QJsonDocument(page).toJson(QJsonDocument::Compact));
}

// Gives nothing when the message is not found, but an empty array when the message has no such
// reaction.
std::optional<QJsonArray> DemoAccount::reactionPeople(const QString &channelId, const QString &messageId,
                                                      const QString &emoji) const
{
    const std::optional<QJsonObject> held = message(channelId, messageId);
    if (!held)
        return std::nullopt;
    // Dereferenced without a check for the end, which relies on the message lookup above
    // succeeding only for a channel that has a history.
    const DemoHistory &history = *m_histories.constFind(channelId);
    QJsonArray people;
    for (const QJsonValue reaction : held->value(u"reactions").toArray()) {
        if (reaction[u"emoji"].toString() != emoji)
            continue;
        // Counts the people still to be named. With a count of 3 that includes the demo account,
        // the account comes first and then the first two authors of the place who are known
        // people. If the authors run out, the list is shorter than the count.
        qint64 left = reaction[u"count"].toInteger();
        if (reaction[u"me"].toBool() && left > 0) {
            people.append(*memberOf(m_me.value(u"id").toString()));
            --left;
        }
        for (const DemoAuthor &author : history.place().authors) {
            if (left <= 0)
                break;
            if (const DemoPerson *someone = person(author.id)) {
                people.append(someone->member());
                --left;
            }
        }
    }
    return people;
}

std::optional<FakeReply> DevServer::reactionPeople(const QString &channelId, const QString &messageId,
                                                   const QString &emoji) const
{
    const std::optional<QJsonArray> people = m_account.reactionPeople(channelId, messageId, emoji);
    if (!people)
        return std::nullopt;
    return FakeReply::json(200, QJsonDocument(*people).toJson(QJsonDocument::Compact));
}

} // namespace tarvolin
