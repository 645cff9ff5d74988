// The find-a-team results over 200 teams in 30 open game groups, offscreen: the column's first
// frame (built from the finder and painted) and one frame painted after scrolling to the middle.
// Each sets its time beside the 16 ms of one frame at 60 Hz.
#include "api/api.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "api/models/team_snapshot.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/workspace.h"
#include "state/teams/team_finder.h"
#include "state/teams/teams.h"
#include "ui/teams/results_column.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

using namespace tarvolin;

namespace {

constexpr int kTeams = 200;
constexpr int kGames = 30;
// A 60 Hz frame lasts 16.7 ms, taken down to 16 here. It is only reported as a counter; a slower
// frame fails nothing.
constexpr double kFrameMs = 16.0;

// Adding 10 to the game keeps the id's ending at two digits, so games 0 to 29 become 740010 to
// 740039. pageJson() and Found build the same ids by themselves, and the three must agree for
// teams, counts and toggled groups to meet.
std::string team(int id, int game)
{
    const std::string n = std::to_string(id);
    return R"({"id":")" + n + R"(","room_id":"9)" + n + R"(","game_id":"7400)" + std::to_string(10 + game)
           + R"(","revision":1,"size":5,"scope":"everywhere","leader_id":"7101","active":true,"enabled":true,)"
             R"("occupied":3,"outside_entry":"request","goal":"win","voice_required":true,"my_store":"steam",)"
             R"("store_fit":"cross","team_stores":["steam","epic"],"reasons":["same_goal","played_together","same_hours"],)"
             R"("roster":["7101","7102","7103"],"names":{"7101":"Mira","7102":"Oskar","7103":"Lena"}})";
}

std::string pageJson()
{
    std::string items, counts;
    // Teams are dealt to the games in turn: 200 is 6 × 30 + 20, so games 0 to 19 get seven teams
    // and the other ten get six.
    for (int i = 0; i < kTeams; ++i)
        items += (i ? "," : "") + team(5000 + i, i % kGames);
    for (int g = 0; g < kGames; ++g)
        counts += (g ? ",\"7400" : "\"7400") + std::to_string(10 + g) + "\":" + std::to_string(kTeams / kGames + 1);
    return R"({"items":[)" + items + R"(],"per_game":{)" + counts + R"(},"total":)" + std::to_string(kTeams)
           + R"(,"personal":true,"cursor":null})";
}

// The order of the members matters: the gateway is made from the api, the preferences from the
// folder's path, and the store from all of these. They are all ready before the constructor's body
// runs, though it stands below them.
struct Found
{
    // Nothing listens there: the groups' previews fail and the list keeps its own teams.
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    Workspace store{api, gateway, Me{.id = QStringLiteral("1"), .displayName = QStringLiteral("Me")}, preferences};

    Found()
    {
        const std::string json = pageJson();
        TeamFinder &finder = store.teams().finder();
        // The page is handed straight to the finder, with no request. The view does not copy the
        // text, so json has to stay alive while it is parsed.
        finder.takePage(TeamPageData::fromJson(JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())))));
        // One toggle for each game, since a second would flip the group back.
        for (int g = 0; g < kGames; ++g)
            finder.toggle(QStringLiteral("7400") + QString::number(10 + g));
    }

    // Callbacks that do nothing, so the column can be built without the rest of the page around
    // it.
    ResultsColumn::Actions actions()
    {
        return {.type = [](const QString &) {}, .sort = [](TeamSort) {}, .openFilters = [] {},
                .apply = [](const ResultsColumn::Change &) {}, .reset = [] {},
                .open = [](const TeamFinder::Search &) {}};
    }
};

// Renders at once into the image instead of waiting for a paint event. The painter ends with the
// function, which leaves the image free for the next round's painter.
void paint(QWidget &widget, QImage &image)
{
    QPainter painter(&image);
    widget.render(&painter);
}

void resultsFirstFrame(benchmark::State &state)
{
    Found found;
    QImage image(700, 900, QImage::Format_ARGB32_Premultiplied);
    qsizetype rows = 0;
    for (auto _ : state) {
        // The column lives for one round, so its making and its destruction are both timed; the
        // store and the image are shared by the rounds.
        ResultsColumn column(found.store, found.store.teams().finder(), found.actions());
        column.resize(700, 900);
        column.refresh(false, nullptr);
        column.show();
        // Runs the events that showing the column has posted, such as layout requests, before the
        // frame is painted.
        QCoreApplication::processEvents();
        paint(column, image);
        // Counts direct children only, a layout object included if there is one. It is read while
        // the column still exists, and the last round's number is reported.
        rows = column.list()->widget()->children().size();
    }
    state.counters["entries"] = double(rows);
    state.counters["frame_budget_ms"] = kFrameMs;
}
BENCHMARK(resultsFirstFrame)->Unit(benchmark::kMillisecond);

void resultsScrolledFrame(benchmark::State &state)
{
    Found found;
    ResultsColumn column(found.store, found.store.teams().finder(), found.actions());
    column.resize(700, 900);
    column.refresh(false, nullptr);
    column.show();
    // The scroll range comes from the laid-out content. Were maximum() read before these events
    // ran, it could still be 0 and the list would stay at the top.
    QCoreApplication::processEvents();
    QScrollBar *bar = column.list()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    QImage image(700, 900, QImage::Format_ARGB32_Premultiplied);
    // Only painting is timed: the column is built and scrolled beforehand, and each round paints
    // the same position again.
    for (auto _ : state)
        paint(column, image);
    state.counters["frame_budget_ms"] = kFrameMs;
}
BENCHMARK(resultsScrolledFrame)->Unit(benchmark::kMillisecond);

} // namespace
