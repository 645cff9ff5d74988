// A store of partner matching on the fake backend: READY with partners and team sessions on, the
// store's own team sessions so that commands reach the backend, a catalog that names the games,
// partner documents read on demand, and a fed clock for the countdowns.
#pragma once

#include "state/workspace_fixture.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "state/games/game_data.h"
#include "state/partners/partners.h"
#include "state/teams/teams.h"
#include "ui/common/elided_label.h"
#include "ui/partners/time_left.h"

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvolin {

inline constexpr const char *kPartners = "/api/v1/partners";

// The settings of a partner document.
inline QByteArray partnerSettingsJson()
{
    return R"({"version":1,"receive":true,"offers":true,"show_me":true,"personalize":true,"show_games":true,)"
           R"("show_hours":false,"show_week":false,"show_reviews":true,"reserve":3})";
}

// A partner document with `rest` after its settings.
inline QByteArray partnerDoc(const QByteArray &rest = {})
{
    return R"({"settings":)" + partnerSettingsJson() + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

// Team 5 of room 103 for game g3, led by Two; `more` adds or overrides members.
inline QByteArray teamJson(const QByteArray &more = {})
{
    QJsonObject team = QJsonDocument::fromJson(
                           R"({"id":"5","room_id":"103","game_id":"g3","revision":1,"scope":"server","leader_id":"2",)"
                           R"("size":4,"names":{"2":"Two"},"roster":["2"],"occupied":1})")
                           .object();
    const QJsonObject changes = QJsonDocument::fromJson("{" + more + "}").object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        team.insert(it.key(), it.value());
    return QJsonDocument(team).toJson(QJsonDocument::Compact);
}

class PartnerEventsFixture : public WorkspaceFixture
{
protected:
    PartnerEventsFixture()
    {
        motion::setReduced(true);
        WorkspaceServices own = loggedServices();
        own.teams.reset();
        own.teamFinder.reset();
        store.reset();
        store = std::make_unique<Workspace>(api, gateway, Me{.id = "1", .displayName = "Me"}, preferences, timing,
                                            std::move(own));
        QObject::connect(store.get(), &Workspace::changed, store.get(), [this] { ++changes; });
        backend.on("GET", "/api/v1/game-cards",
                   FakeReply::json(200, R"({"items":[{"id":"g3","titles":{"en":"Night Raid"}},)"
                                        R"({"id":"g4","titles":{"en":"Star Drift"}}]})"));
        backend.on("GET", "/api/v1/private-channels",
                   FakeReply::json(200, "[" + conversationJson("300", "900", kMe + "," + memberJson("2", "Two")) + "]"));
        ready(readyJson(kGuilds, R"("features":["partners","game_sessions"])"));
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(800, 640);
    }

    ~PartnerEventsFixture() override { motion::setReduced(false); }

    Partners &partners() { return store->partners(); }

    // Reads `document` and waits until the store holds it.
    void read(const QByteArray &document)
    {
        backend.on("GET", kPartners, FakeReply::json(200, document));
        const int before = int(backend.requestsTo("GET", kPartners).size());
        int notified = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&partners(), &Partners::changed, &partners(), [&] { ++notified; });
        partners().sync();
        ASSERT_TRUE(waitUntil([&] {
            return backend.requestsTo("GET", kPartners).size() > before && notified > 0 && !partners().loading();
        }));
        QObject::disconnect(counting);
        settleViews();
    }

    // Waits until the catalog names the games.
    void waitForCards()
    {
        ASSERT_TRUE(waitUntil([&] { return store->catalog().known("g3") != nullptr; }));
        settleViews();
    }

    // The bodies of the store's writes, in order.
    QStringList writes() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requestsTo("POST", kPartners))
            out << QString::fromUtf8(request.body);
        return out;
    }

    static void settleViews()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    template<typename W = QWidget>
    W *named(const char *name) const
    {
        for (W *widget : window.findChildren<W *>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(&window))
                return widget;
        }
        return nullptr;
    }

    // The text of the label named `name` that shows inside `in`; "<none>" without one.
    static QString shownText(const QWidget *in, const char *name)
    {
        for (QWidget *widget : in->findChildren<QWidget *>(QString::fromLatin1(name))) {
            if (!widget->isVisibleTo(in))
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                return label->text();
            if (auto *elided = qobject_cast<ElidedLabel *>(widget))
                return elided->text();
        }
        return QStringLiteral("<none>");
    }

    // The countdowns' clock: a whole second close to the real time, so that the store's own
    // re-poll waits as long as the offers' ends say.
    QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
    TimeLeft::Clock clock = [this] { return now; };
    QWidget window;
};

} // namespace tarvolin
