// The account settings with the partner screens over a store on the fake backend, its partner
// document read from there first.
#pragma once

#include "../settings/settings_fixture.h"

#include "state/partners/partners.h"
#include "ui/partner_settings/partner_pages.h"

#include "support/wait_until.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolin {

inline constexpr const char *kPartnersPath = "/api/v1/partners";

// The partner settings of a document; `flags` is a JSON fragment that overrides the defaults.
inline QByteArray partnerDocument(int version, const QByteArray &settings = {}, const QByteArray &rest = {})
{
    // The defaults are parsed first, so a caller names just the fields its test is about and the
    // rest stay as here.
    QJsonObject values = QJsonDocument::fromJson(
        R"({"receive":false,"offers":false,"show_me":true,"personalize":false,"show_games":true,)"
        R"("show_hours":false,"show_week":false,"show_reviews":false,"reserve":3})").object();
    const QJsonObject given = QJsonDocument::fromJson("{" + settings + "}").object();
    for (auto it = given.begin(); it != given.end(); ++it)
        values.insert(it.key(), it.value());
    // Set after the overrides, so the `version` argument wins over a version inside `settings`.
    values.insert("version", version);
    // `rest` lands beside "settings" at the top level, not in it. Its comma is written only when
    // there is something to follow, since a trailing comma would make the JSON invalid.
    return R"({"settings":)" + QJsonDocument(values).toJson(QJsonDocument::Compact)
           + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

inline const QByteArray kPartnerFeatures = R"("features":["partners","feedback","game_sessions"])";

class PartnerPagesFixture : public SettingsFixture
{
protected:
    // READY with `features`, then the partner document `document`.
    void start(const QByteArray &document, const QByteArray &features = kPartnerFeatures)
    {
        ready(settingsReadyJson(settingsMeJson(), features));
        read(document);
    }

    // Serves `document`, then waits until the store holds its version and is idle. Give a later
    // read a new version: with the one already held, the check can't tell the old document from
    // the new.
    void read(const QByteArray &document)
    {
        backend.on("GET", kPartnersPath, FakeReply::json(200, document));
        Partners &partners = store->partners();
        const qint64 version = QJsonDocument::fromJson(document).object()["settings"].toObject()["version"].toInteger();
        partners.sync();
        // A failed ASSERT here leaves this helper alone; the calling test runs on.
        ASSERT_TRUE(waitUntil([&] { return partners.version() == version && !partners.busy(); }));
    }

    SettingsFrame &openWithPartners(std::optional<QString> page = std::nullopt)
    {
        AccountSettingsInputs inputs{.workspace = *store,
                                     .preferences = preferences,
                                     .session = session,
                                     .startup = startup,
                                     .hooks = hooks,
                                     .page = std::move(page)};
        // The partner pages must be added before `inputs` is moved into the call that opens the
        // settings.
        addPartnerPages(inputs);
        settings = openAccountSettings(&window, std::move(inputs));
        return settings->frame();
    }

    // The settings object of each POST /partners so far.
    QList<QJsonObject> settingsPosts() const
    {
        QList<QJsonObject> posts;
        for (const FakeRequest &request : backend.requests()) {
            if (request.method != "POST" || request.path != kPartnersPath)
                continue;
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // Other actions go to the same path, so the body's "action" picks out the settings
            // writes.
            if (body["action"].toString() == u"settings")
                posts.append(body["settings"].toObject());
        }
        return posts;
    }
};

} // namespace tarvolin
