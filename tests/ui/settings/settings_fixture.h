// The account settings over a store on the fake backend: a session on the same client, a window
// to show them in, and hooks that record what the pages ask of the platform.
#pragma once

#include "state/workspace_fixture.h"

#include "state/session/session.h"
#include "ui/settings/account_settings.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/drafts.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"

#include <QWidget>

namespace tarvolin {

// The account as READY brings it: with an e-mail, the privacy choices and the intro state.
inline QByteArray settingsMeJson(const QByteArray &rest = {})
{
    return R"({"id":"1","username":"me","display_name":"Me","status":"online","email":"me@example.com",)"
           R"("privacy":{"friend_requests":"everyone","message_requests":"servers","show_game":true})"
           + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

// READY with `me`, the standard servers (owned by someone else) and `rest`.
inline QByteArray settingsReadyJson(const QByteArray &me = settingsMeJson(), const QByteArray &rest = {},
                                    const QByteArrayList &guilds = kGuilds)
{
    return R"({"session_id":"s","me":)" + me + R"(,"guilds":[)" + guilds.join(',') + "]"
           + R"(,"private_channels":[],"relationships":[])" + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

class SettingsFixture : public WorkspaceFixture
{
protected:
    SettingsFixture()
    {
        window.resize(1100, 760);
        window.show();
    }

    ~SettingsFixture() override
    {
        // The settings go before the store they show.
        delete settings;
    }

    // The settings on the page titled `page` (none: the first).
    SettingsFrame &open(std::optional<QString> page = std::nullopt)
    {
        settings = openAccountSettings(&window, AccountSettingsInputs{.workspace = *store,
                                                                   .preferences = preferences,
                                                                   .session = session,
                                                                   .startup = startup,
                                                                   .hooks = hooks,
                                                                   .page = std::move(page)});
        return settings->frame();
    }

    SettingsFrame &frame() { return settings->frame(); }
    // The open page's content as `T`.
    template<typename T>
    T &content()
    {
        T *shown = frame().page()->findChild<T *>();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    // The requests of `method` to `path` so far.
    QList<FakeRequest> sent(const QByteArray &method, const QByteArray &path) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : backend.requests()) {
            if (request.method == method && request.path == path)
                found.append(request);
        }
        return found;
    }

    Session session{api, std::make_shared<MemorySecureStore>()};
    const Startup *startup = nullptr;
    AccountHooks hooks;
    QWidget window;
    QPointer<SettingsDialog> settings;
};

} // namespace tarvolin
