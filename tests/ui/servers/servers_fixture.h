// A store on the fake backend holding one server (10) with three roles, whose owner, rights and
// member list each test chooses, and helpers to find the dialogs and controls the screens show.
#pragma once

#include "state/workspace_fixture.h"

#include "ui/offered_actions.h"

#include <QAbstractButton>
#include <QDialog>
#include <QWidget>

namespace tarvolin {

class ServersFixture : public WorkspaceFixture
{
protected:
    // Roles: everyone (10, last), Mod (11, red, first), Member (12).
    static QByteArray serverJson(const QByteArray &owner, const QByteArray &permissions,
                                 const QByteArray &channels = kChannels)
    {
        return R"({"guild":{"id":"10","name":"Den","owner_id":")" + owner
               + R"("},"member_count":3,"permissions":[)" + permissions + R"(],"channels":[)" + channels
               + R"(],"roles":[)"
                 R"({"id":"10","name":"everyone","position":100,"everyone":true,"permissions":[]},)"
                 R"({"id":"11","name":"Mod","color":16711680,"position":1,"permissions":[]},)"
                 R"({"id":"12","name":"Member","position":5,"permissions":[]}]})";
    }

    // Category 100 holding text 101, voice 103 at the top.
    static inline const QByteArray kChannels = channelJson("100", "category", 0) + ","
                                               + R"({"id":"101","name":"general","kind":"text","position":1,"parent_id":"100"},)"
                                               + channelJson("103", "voice", 2);

    // READY with the server, and `relationships` as the account's.
    void readyWith(const QByteArray &server, const QByteArray &relationships = "[]")
    {
        ready(readyJson({server}, R"("relationships":)" + relationships));
    }

    // Loads the member list of server 10 as the given members.
    void loadMembers(const QByteArrayList &members)
    {
        backend.once("GET", "/api/v1/guilds/10/members", FakeReply::json(200, "[" + members.join(',') + "]"));
        runTask(store->servers().loadMembers("10", true));
    }

    // Answers every write and reload of server 10.
    void scriptWrites(const QByteArray &server)
    {
        backend.on("GET", "/api/v1/guilds/10", FakeReply::json(200, server));
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.method == "GET")
                return FakeReply::json(200, "[]");
            return FakeReply::json(200, "{}");
        });
    }

    template<typename T = QDialog>
    static T *shownDialog(QWidget *window)
    {
        T *found = nullptr;
        waitUntil([&] {
            for (T *dialog : window->findChildren<T *>()) {
                if (dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    template<typename T = QAbstractButton>
    static T *labelled(QWidget *parent, const QString &label)
    {
        for (T *button : parent->findChildren<T *>()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }

    OfferedActions actions;
};

} // namespace tarvolin
