// A store on the fake backend with the "partners" feature, the partner documents the views are
// shown over and a window to show them in.
#pragma once

#include "design_system/theme.h"
#include "state/partners/partners.h"

#include "state/workspace_fixture.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace tarvolin {

namespace partner_json {

constexpr const char *kPath = "/api/v1/partners";

inline QByteArray settings(bool receive = true)
{
    return QByteArray(R"({"version":1,"receive":)") + (receive ? "true" : "false")
           + R"(,"offers":false,"show_me":false,"personalize":true,"show_games":true,"show_hours":true,)"
             R"("show_week":true,"show_reviews":true,"reserve":3})";
}

inline QByteArray review(const QByteArray &id, const QByteArray &author = "103", bool liked = false, int likes = 3)
{
    return R"({"id":")" + id + R"(","name":"Kate","author":")" + author
           + R"(","text":"Patient and calm.","published_at":"2026-03-05T12:00:00Z","likes":)"
           + QByteArray::number(likes) + R"(,"liked":)" + (liked ? "true" : "false") + "}";
}

// A game of the card; `reviews` are review objects.
inline QByteArray game(const QByteArray &id, const QByteArrayList &reviews = {}, int count = -1,
                       const QByteArray &rest = {})
{
    return R"({"game_id":")" + id + R"(","common":true,"minutes":90,"source":"steam","role":"support",)"
           + R"("week":[[[1140,1380]],[],[[0,1440]]],"reviews":[)" + reviews.join(',') + R"(],"review_count":)"
           + QByteArray::number(count < 0 ? reviews.size() : count) + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

// The suggestion; `rest` adds or overrides nothing but further members.
inline QByteArray suggestion(const QByteArray &id = "61", const QByteArrayList &games = {game("730001")},
                             const QByteArray &rest = R"("message":"Evenings after nine.","can_write":true)")
{
    return R"({"id":")" + id + R"(","player_id":"7","name":"Ilya","company":"duo","talk":"voice",)"
           + R"("for_viewer":["friendly","reliable","patient"],"for_player":["experience"],"games":[)"
           + games.join(',') + R"(],"common_count":1,"visible_count":)" + QByteArray::number(games.size())
           + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

// The document; `current` none for no suggestion.
inline QByteArray document(const QByteArray &current, const QByteArray &rest = {}, bool receive = true)
{
    return R"({"settings":)" + settings(receive) + R"(,"current":)" + (current.isEmpty() ? "null" : current)
           + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

} // namespace partner_json

class PartnerViews : public WorkspaceFixture
{
protected:
    PartnerViews()
    {
        // Widths are measured over the text scale: every test starts from the usual one.
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
        backend.on("GET", "/api/v1/game-cards",
                   FakeReply::json(200, R"({"items":[{"id":"730001","titles":{"en":"Night Raid"}},)"
                                        R"({"id":"730002","titles":{"en":"Star Drift"}}]})"));
        backend.on("GET", "/api/v1/private-channels", FakeReply::json(200, "[]"));
        backend.on("GET", "/api/v1/game-sessions", FakeReply::json(200, R"({"items":[],"per_game":{},"total":0,"personal":true,"cursor":null})"));
        backend.on("GET", "/api/v1/game-sessions/games", FakeReply::json(200, R"({"items":[],"cursor":null})"));
        ready(readyJson(kGuilds, R"("features":["partners","feedback"])"));
        window.resize(1000, 900);
    }

    ~PartnerViews() override
    {
        delete shownWidget;
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    }

    Partners &partners() { return store->partners(); }

    // The store reads `document` and shows it.
    void read(const QByteArray &document)
    {
        backend.on("GET", partner_json::kPath, FakeReply::json(200, document));
        // A read is applied, then its cycle ends: two notices.
        int notified = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&partners(), &Partners::changed, &partners(), [&] { ++notified; });
        partners().sync();
        EXPECT_TRUE(waitUntil([&] { return notified >= 2; }));
        QObject::disconnect(counting);
        settle();
    }

    // The next POST answers with `document`.
    void answer(const QByteArray &document)
    {
        backend.once("POST", partner_json::kPath, FakeReply::json(200, document));
    }

    // The bodies the store posted to /partners.
    QStringList posted() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requestsTo("POST", partner_json::kPath))
            out << QString::fromUtf8(request.body);
        return out;
    }

    void show(QWidget *widget)
    {
        shownWidget = widget;
        widget->setParent(&window);
        widget->resize(window.size());
        window.show();
        widget->show();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    template<typename W = QWidget>
    W *visible(const QString &name) const
    {
        for (W *widget : window.findChildren<W *>(name)) {
            if (widget->isVisibleTo(&window))
                return widget;
        }
        return nullptr;
    }

    // The texts of the visible labels below `root`.
    QStringList texts(const QWidget *root = nullptr) const
    {
        QStringList out;
        for (const QLabel *label : (root ? root : &window)->findChildren<QLabel *>()) {
            if (label->isVisibleTo(&window))
                out << label->text();
        }
        return out;
    }

    QWidget window;
    QPointer<QWidget> shownWidget;
};

} // namespace tarvolin
