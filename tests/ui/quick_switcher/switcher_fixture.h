// A store on the fake backend with an account made for the quick switcher: a direct
// conversation, a group, a message request, read, unread, mentioned and muted text channels, and
// friends with and without a conversation.
#pragma once

#include "state/workspace_fixture.h"

namespace tarvolin {

// Server 10: text 101 (read; open after READY), text 102 (3 mentions), voice 103, text 104
// (unread). Server 20: text 201 (muted, unread), voice 202. Conversations 300 (Two) and group 301 "Raid night", both read, and the
// request 302 (Five).
// Friends Two, Four and Five; Six asked to be one.
inline QByteArray switcherReady()
{
    const QByteArrayList guilds{
        guildJson("10", {channelJson("100", "category", 0), channelJson("101", "text", 1),
                         channelJson("102", "text", 2, "0", "0", 3), channelJson("103", "voice", 3),
                         channelJson("104", "text", 4, "500", "400")}),
        guildJson("20", {channelJson("201", "text", 0, "700", "600"), channelJson("202", "voice", 1)}),
    };
    const QByteArray conversations =
        R"("private_channels":[)"
        + conversationJson("300", "900", kMe + "," + memberJson("2", "Two"), R"("last_read_id":"900")") + ","
        + conversationJson("301", "850", kMe + "," + memberJson("3", "Three") + "," + memberJson("4", "Four"),
                           R"("name":"Raid night","last_read_id":"850")")
              .replace(R"("kind":"direct")", R"("kind":"group")")
        + "," + conversationJson("302", "800", kMe + "," + memberJson("5", "Five"), R"("state":"request")") + "]";
    const QByteArray relationships =
        R"("relationships":[)" + QByteArrayList{
            R"({"account_id":"2","username":"two","display_name":"Two","kind":"friend"})",
            R"({"account_id":"4","username":"four","display_name":"Four","kind":"friend"})",
            R"({"account_id":"5","username":"five","display_name":"Five","kind":"friend"})",
            R"({"account_id":"6","username":"six","display_name":"Six","kind":"incoming"})",
        }.join(',') + "]";
    const QByteArray muted =
        R"("notifications":[{"target_id":"201","level":"all","muted_until":"9999-12-31T00:00:00Z"}])";
    return readyJson(guilds, conversations + "," + relationships + "," + muted);
}

class SwitcherFixture : public WorkspaceFixture
{
protected:
    SwitcherFixture()
    {
        for (const QByteArray channel : {"104", "302", "304"}) {
            backend.on("GET", "/api/v1/channels/" + channel + "/messages", FakeReply::json(200, "[]"));
            backend.on("POST", "/api/v1/channels/" + channel + "/read", FakeReply::raw(204));
        }
        ready(switcherReady());
    }

    QString favoritesStored() const
    {
        return preferences.favorites(QStringLiteral("1")).join(',');
    }
};

// Starts `task` and tells when it has ended, so that a test can act while it waits.
inline std::shared_ptr<bool> begin(QCoro::Task<> task)
{
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> running, std::shared_ptr<bool> ended) -> QCoro::Task<> {
        co_await std::move(running);
        *ended = true;
    }(std::move(task), done);
    return done;
}

} // namespace tarvolin
