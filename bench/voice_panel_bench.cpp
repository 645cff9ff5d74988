// What the voice panel costs on a message in another channel while the user is in a call: one
// MESSAGE_CREATE in a text channel that is not open, with the voice panel shown (and with the own
// card beside it, as the shell shows them), beside the same message with no panel shown.
#include "api/gateway.h"
#include "api/json_value.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/voice_panels/me_panel.h"
#include "ui/voice_panels/voice_panel.h"
#include "voice/voice.h"

#include "call_fixture.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace tarvolin {

namespace {

constexpr int kPeople = 5;

// Me and four others in voice channel 103, text channel 105 open, 104 the one messages come to.
struct InACall : CallFixture
{
    InACall()
        : CallFixture(kPeople, R"(,{"id":"104","name":"general","kind":"text","position":1},)"
                               R"({"id":"105","name":"plans","kind":"text","position":2})")
    {
        store.place().openGuild(QStringLiteral("10"));
        store.place().openChannel(QStringLiteral("105"));
        join();
    }

    qint64 nextMessage = 1000;
};

InACall &inACall()
{
    static InACall call;
    return call;
}

// What is shown: 0 nothing (the store's own cost), 1 the voice panel, 2 the panel and the own card.
void messageElsewhere(benchmark::State &state)
{
    InACall &call = inACall();
    QWidget window;
    window.resize(1000, 700);
    if (state.range(0) >= 1) {
        auto *panel = new VoicePanel(call.store, call.voice, {}, {}, {}, nullptr, &window);
        panel->setGeometry(0, 0, 353, 400);
    }
    if (state.range(0) >= 2) {
        auto *card = new MePanel(call.store, &call.voice, {}, {}, nullptr, &window);
        card->setGeometry(0, 400, 353, 120);
    }
    window.show();
    QCoreApplication::processEvents();
    if (call.voice.phase() != VoicePhase::Connected) {
        state.SkipWithError("the call did not connect");
        return;
    }
    if (const auto *panel = window.findChild<VoicePanel *>(); panel && !panel->isVisible()) {
        state.SkipWithError("the voice panel is not shown");
        return;
    }
    // Every message must reach the store, or the figure would be of nothing.
    int counted = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&call.store.messages(), &Messages::countsChanged, [&counted] { ++counted; });
    for (auto _ : state) {
        const QByteArray id = QByteArray::number(call.nextMessage++);
        const QByteArray message = R"({"id":")" + id + R"(","channel_id":"104","author_id":"2","author_name":"A",)"
                                   R"("content":"text )" + id + R"(","created_at":"2026-01-02T03:04:05Z"})";
        Q_EMIT call.gateway.event({QStringLiteral("MESSAGE_CREATE"), JsonValue::parse(message)});
        // What the message left for later: a coalesced update, a widget on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QObject::disconnect(counting);
    state.counters["counted"] = benchmark::Counter(counted, benchmark::Counter::kAvgIterations);
    state.SetLabel(state.range(0) == 0 ? "no panel" : state.range(0) == 1 ? "voice panel" : "voice panel and own card");
}
BENCHMARK(messageElsewhere)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace tarvolin
