// The shell on one channel of the fake backend whose history a test scripts, for the parts of
// the message list that stand apart from ordinary tiles: call records, game cards, the start
// block of a conversation and play invites.
#pragma once

#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/shell/shell_fixture.h"

#include "ui/chat/chat_view.h"
#include "ui/chat/message_list_view.h"
#include "ui/shell/shell_body.h"
#include "ui/chat/tile_points.h"

#include "support/wait_until.h"

#include <QTest>

namespace tarvolin {

class ChatCardsFixture : public ShellFixture
{
protected:
    // The shell on `channel` (server channel 101 or conversation 300) with `history` as its
    // only page.
    void open(const QByteArray &history, const QByteArray &channel = "101", bool withVoice = true)
    {
        backend.on("GET", "/api/v1/channels/" + channel + "/messages", FakeReply::json(200, history));
        start(1200, true, withVoice);
        if (channel == "101")
            store().place().openGuild("10");
        else
            store().place().openHome(QString::fromLatin1(channel));
        ASSERT_TRUE(waitUntil([&] {
            return chat() && chat()->list() && chat()->list()->channelId() == QString::fromLatin1(channel)
                   && store().messages().hasList(QString::fromLatin1(channel));
        }));
        QCoreApplication::processEvents();
    }

    Workspace &store() const { return shell->workspace(); }
    ChatView *chat() const { return qobject_cast<ChatView *>(shell->body().content()); }
    MessageListView *list() const { return chat()->list(); }

    // A point over the part of the message's tile, scanning its row.
    std::optional<QPoint> pointOf(const QString &messageId, TileTarget::Kind kind) const
    {
        return pointOfPart(*list(), messageId, kind);
    }

    void click(QPoint at) const { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at); }
};

// A message of channel 101 by `author` ("1" is the account), created at 20:00 UTC on 1 May
// 2026, with `extra` JSON members after its content.
inline QByteArray cardsMessage(const QByteArray &id, const QByteArray &author, const QByteArray &extra = {},
                               const QByteArray &channel = "101")
{
    return R"({"id":")" + id + R"(","channel_id":")" + channel + R"(","author_id":")" + author
           + R"(","author_name":"P)" + author + R"(","created_at":"2026-05-01T20:00:00Z","content":"")"
           + (extra.isEmpty() ? QByteArray() : "," + extra) + "}";
}

} // namespace tarvolin
