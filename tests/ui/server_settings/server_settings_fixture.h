// A server's settings over a store on the fake backend: server 10 with the roles Admin (position
// 1), Mod (2) and the everyone role (3), the viewer's rights and owner as each test sets them.
#pragma once

#include "state/workspace_fixture.h"

#include "support/wait_until.h"
#include "ui/offered_actions.h"
#include "ui/server_settings/server_settings.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace tarvolin {

inline QByteArray roleJson(const QByteArray &id, const QByteArray &name, int position,
                           const QByteArray &permissions = "[]", bool everyone = false,
                           const QByteArray &color = "null")
{
    return R"({"id":")" + id + R"(","name":")" + name + R"(","position":)" + QByteArray::number(position)
           + R"(,"permissions":)" + permissions + R"(,"color":)" + color + R"(,"everyone":)"
           + (everyone ? "true" : "false") + "}";
}

inline const QByteArray kRoles = "[" + roleJson("50", "Admin", 1, R"(["manageRoles","kickBan"])", false, "14706591")
                                 + "," + roleJson("51", "Mod", 2, R"(["kickBan"])") + ","
                                 + roleJson("52", "Member", 3, R"(["invite","speak"])", true) + "]";

// Server 10 as the viewer sees it: `permissions` a JSON list, owned by `owner`.
inline QByteArray settingsGuildJson(const QByteArray &permissions, const QByteArray &owner = "9",
                                    const QByteArray &roles = kRoles, const QByteArray &guildRest = {},
                                    const QByteArray &channels = {})
{
    return R"({"guild":{"id":"10","name":"Den","owner_id":")" + owner + R"(","about":"Games")" + guildRest
           + R"(},"member_count":3,"permissions":)" + permissions + R"(,"channels":[)" + channels
           + R"(],"roles":)" + roles + "}";
}

class ServerSettingsFixture : public WorkspaceFixture
{
protected:
    ServerSettingsFixture()
    {
        window.resize(1100, 760);
        window.show();
    }

    ~ServerSettingsFixture() override { delete dialog; }

    // READY with server 10 as given, its member list as `members` (a JSON list).
    void start(const QByteArray &guild, const QByteArray &members = "[" + kMe + "]")
    {
        backend.on("GET", "/api/v1/guilds/10/members", FakeReply::json(200, members));
        backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, "{}"));
        dispatch("READY", readyJson({guild}));
        waitUntil([this] { return store->servers().membersOf("10") != nullptr; });
    }

    // The store learns that server 10 now reads `guild`.
    void serverBecomes(const QByteArray &guild)
    {
        backend.on("GET", "/api/v1/guilds/10", FakeReply::json(200, guild));
        const GuildView expected = GuildView::fromJson(JsonValue::parse(guild));
        dispatch("GUILD_UPDATE", R"({"guild_id":"10"})");
        ASSERT_TRUE(waitUntil([&] {
            const GuildView *view = store->servers().guildView("10");
            if (!view || view->permissions != expected.permissions || view->guild.ownerId != expected.guild.ownerId
                || view->roles.size() != expected.roles.size())
                return false;
            for (qsizetype i = 0; i < view->roles.size(); ++i) {
                if (view->roles[i].name != expected.roles[i].name)
                    return false;
            }
            return true;
        }));
    }

    SettingsDialog *open() { return dialog = openServerSettings(&window, *store, {actions, actions, actions}, "10"); }
    SettingsFrame &frame() { return dialog->frame(); }
    void go(const QString &title) { frame().go(title); }

    template<typename T>
    T *content()
    {
        return frame().page() ? frame().page()->findChild<T *>() : nullptr;
    }

    // The widgets of type T that `root` shows; those made anew leave their old copies behind
    // until the event loop deletes them.
    template<typename T>
    static QList<T *> shown(QWidget *root)
    {
        // Rows added to a page on screen show once the event loop has run.
        QCoreApplication::processEvents();
        QList<T *> found;
        for (T *widget : root->findChildren<T *>()) {
            if (widget->isVisibleTo(root))
                found.append(widget);
        }
        return found;
    }

    QList<FakeRequest> sent(const QByteArray &method, const QByteArray &path) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : backend.requests()) {
            if (request.method == method && request.path == path)
                found.append(request);
        }
        return found;
    }

    OfferedActions actions;
    QWidget window;
    QPointer<SettingsDialog> dialog;
};

} // namespace tarvolin
