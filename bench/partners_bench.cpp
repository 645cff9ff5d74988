// The partner store: one request cycle applying a full partner document (a suggestion with a dozen
// games, their weeks and reviews, 20 invites, 30 join requests, 50 saved and 50 excluded people
// and a team offer), answered at once. Set beside reading the same bytes into their records
// alone, the part no store can spare.
#include "api/models/partner_snapshot.h"
#include "state/partners/partners.h"
#include "state/teams/game_search.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace tarvolin;

namespace {

std::string n(int value)
{
    return std::to_string(value);
}

// Builds the whole answer by string concatenation. Ids are a literal prefix joined to a running
// number, so they stay distinct within a list and repeat exactly from run to run. The lists carry
// their own separators: the first element gets an empty string, later ones a comma.
std::string document()
{
    std::string games;
    for (int g = 0; g < 12; ++g) {
        std::string week;
        for (int d = 0; d < 7; ++d)
            week += std::string(d ? "," : "") + "[[1140,1380],[720,900]]";
        std::string reviews;
        // Multiplying g by 10 leaves room for the three reviews of a game: game 1 has r10 to r12
        // and game 11 has r110 to r112, so no review id occurs twice.
        for (int r = 0; r < 3; ++r)
            reviews += std::string(r ? "," : "") + R"({"id":"r)" + n(g * 10 + r)
                       + R"(","name":"Kate","author":"103","text":"Patient and keeps calls. Would play again.",)"
                         R"("published_at":"2026-11-30T19:20:00Z","likes":3,"liked":false})";
        // Game ids run from 731000 to 731011; the profile, the invites and the offered team below
        // refer to the first of them by its literal id.
        games += std::string(g ? "," : "") + R"({"game_id":"73)" + n(1000 + g)
                 + R"(","common":true,"minutes":5400,"source":"steam","role":"support","week":[)" + week
                 + R"(],"reviews":[)" + reviews + R"(],"review_count":3})";
    }
    std::string invites;
    // Every third invite, from i = 0 to 18, is "sent", which makes 7 sent and 13 declined. The
    // check after the timed loop expects both kinds in the store, 20 in total.
    for (int i = 0; i < 20; ++i)
        invites += std::string(i ? "," : "") + R"({"id":"5)" + n(i) + R"(","channel_id":"9)" + n(100 + i)
                   + R"(","from_id":"1","to_id":"7)" + n(i)
                   + R"(","game_id":"731000","at":"2026-05-01T11:00:00Z","text":"Raid tonight?","reason":"shared_game","state":")"
                   + (i % 3 ? "declined" : "sent") + R"("})";
    std::string asks;
    // The 30 players are distinct but share three rooms, 200 to 202, with ten requests in each.
    for (int i = 0; i < 30; ++i)
        asks += std::string(i ? "," : "") + R"({"room":"20)" + n(i % 3) + R"(","player":"71)" + n(i)
                + R"(","name":"Player )" + n(i)
                + R"(","until":"2026-05-01T12:05:00Z","store":"steam","terms_accepted":true,"state":"sent"})";
    // The offset keeps the two lists apart: saved people are p0 to p49 and excluded ones p100 to
    // p149, so nobody is in both.
    auto people = [](int from) {
        std::string list;
        for (int i = 0; i < 50; ++i)
            list += std::string(i ? "," : "") + R"({"id":"p)" + n(from + i) + R"(","player_id":"8)" + n(from + i)
                    + R"(","name":"Someone","avatar_url":"https://cdn.example.com/a.png"})";
        return list;
    };
    return R"({"settings":{"version":4,"receive":true,"offers":true,"show_me":true,"personalize":true,)"
           R"("show_games":true,"show_hours":true,"show_week":true,"show_reviews":true,"reserve":3},)"
           R"("profile":{"message":"Raid lead on Fridays","languages":["en","ru"],"wishes":["friendly","reliable"],)"
           R"("games":["731000","731001"],"company":"small","talk":"voice","zone":"180","show_traits":true,)"
           R"("windows":[{"days":[4,5],"from":1200,"to":1380}]},)"
           R"("current":{"id":"6200","player_id":"7140","name":"Ilya","days":"Weekday evenings","hours":"19:00–23:00",)"
           R"("zone":"UTC+03:00","company":"duo","talk":"voice","message":"Evenings after nine",)"
           R"("time":[{"days":[0,1,2,3],"from":1140,"to":1380}],"for_viewer":["same_games"],"for_player":["experience"],)"
           R"("games":[)" + games + R"(],"common_count":4,"visible_count":12,"can_write":true},)"
           R"("saved":[)" + people(0) + R"(],"excluded":[)" + people(100) + R"(],)"
           R"("availability":"open","now_until":null,"paused_until":null,"invites":[)" + invites + R"(],)"
           R"("offer":{"id":"6001","state":"shown","until":"2026-05-01T12:10:00Z","why":["same_game"],)"
           R"("team":{"id":"8003","room_id":"9300","game_id":"731000","revision":2,"scope":"everywhere","leader_id":"7101","size":4,)"
           R"("roster":["7101","7102"],"names":{"7101":"Mira","7102":"Oskar"}}},)"
           R"("asks":[)" + asks + R"(],"remaining":2,"limit":3})";
}

JsonValue parse(const std::string &json)
{
    return JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())));
}

// The coroutine holds only the pointer, so the text must outlive the task. Parsing happens in
// here, so a cycle pays for it inside the timed loop just as readDocumentAlone does.
QCoro::Task<JsonValue> answered(const std::string *json)
{
    co_return parse(*json);
}

// The same store takes the document again in each iteration: only the first one fills an empty
// store, the later ones apply equal data over what is already there.
void applyFullDocument(benchmark::State &state)
{
    const std::string json = document();
    // Declared, like the text, before the store, because the hooks refer to both: locals are
    // destroyed in reverse order, so the store goes first.
    QHash<QString, std::shared_ptr<GameSearch>> teams;
    PartnerHooks hooks;
    hooks.user = QStringLiteral("1");
    // Answered at once: the cycle runs to its end inside sync().
    hooks.request = [&json](std::optional<OrderedJsonObject>) { return answered(&json); };
    hooks.team = [&teams](const TeamSnapshot &snapshot) {
        // For an unknown id operator[] inserts a null pointer, which is filled through the
        // reference. Later snapshots of that id, such as 8003, reuse the same search, so its
        // construction is paid once.
        std::shared_ptr<GameSearch> &search = teams[snapshot.id];
        if (!search)
            search = std::make_shared<GameSearch>(snapshot.roomId, snapshot.gameId, QString(), SearchScope::Server, 2);
        search->receive(snapshot);
        return search;
    };
    // The co_return is what makes this empty body a coroutine that yields a finished task; without
    // it the lambda would end without returning a value. The next two hooks do the same.
    hooks.refreshDM = [](std::optional<QString>) -> QCoro::Task<> { co_return; };
    hooks.cards = [](QStringList) -> QCoro::Task<> { co_return; };
    hooks.refreshTeams = []() -> QCoro::Task<> { co_return; };
    // A fixed clock, five minutes before the join requests end and ten before the offer does, so
    // the outcome does not depend on the day of the run.
    hooks.now = [] { return QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc()); };
    Partners partners(std::move(hooks));
    for (auto _ : state) {
        partners.sync();
        benchmark::DoNotOptimize(partners.invites().size());
    }
    // A cycle that failed or stopped early would show up as a fast one, so it is reported as an
    // error. The 20 must follow the number of invites in document().
    if (partners.failed() || partners.invites().size() != 20)
        state.SkipWithError("the document did not apply");
    state.counters["bytes"] = double(json.size());
}
BENCHMARK(applyFullDocument)->Unit(benchmark::kMicrosecond);

// The reference: the same bytes parsed and read into the document's records.
void readDocumentAlone(benchmark::State &state)
{
    const std::string json = document();
    for (auto _ : state) {
        // Built and destroyed within the iteration, so freeing the records is timed too. The
        // account is the same "1" as in the store's hooks.
        const PartnerSnapshot snapshot(parse(json), QStringLiteral("1"));
        benchmark::DoNotOptimize(snapshot.current());
        benchmark::DoNotOptimize(snapshot.team());
        // Summing the lengths visits every invite and request and gives one result that the
        // compiler has to keep.
        qsizetype count = 0;
        for (const PlayInvite &invite : snapshot.invites())
            count += invite.id.size();
        for (const PartnerSnapshot::Request &ask : snapshot.requests())
            count += ask.room.size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(readDocumentAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // No widgets are built here, so the core application is enough. It exists before the first
    // benchmark runs and outlives the last one.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
