// The chat pane over a channel of 10,000 messages of mixed forms (text, code, pictures that stay
// placeholders, reactions): the time from making the pane to its first painted frame, the time of
// one scrolled and painted frame (also over 1,000 and 100,000 messages, where it should cost the
// same), and the heap the pane holds per message once every row has been laid out, beside the
// store's own share measured the same way.
#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_view.h"
#include "ui/chat/message_list_view.h"

#include "one_channel_ready.h"
#include "peak_memory.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tarvolin {

namespace {

constexpr int kMessages = 10000;

std::string messageAt(int i)
{
    const std::string id = std::to_string(100000000000000000LL + i);
    // Ten minutes apart from 1 January 2026, two authors taking turns in runs of three.
    const long long seconds = 1767225600LL + 600LL * i;
    char created[32];
    const time_t when = time_t(seconds);
    strftime(created, sizeof created, "%Y-%m-%dT%H:%M:%SZ", gmtime(&when));
    const std::string author = (i / 3) % 2 ? "2" : "3";
    std::string content = "Message number " + id + " with **a few** words and a link https://example.com/" + id;
    std::string extra;
    switch (i % 10) {
    case 3:
        content = "Look at this:\n```cpp\nint main() {\n    return " + std::to_string(i) + ";\n}\n```";
        break;
    case 5:
        extra = R"(,"attachments":[{"id":"a)" + id + R"(","filename":"shot.png","content_type":"image/png",)"
                R"("url":"http://127.0.0.1:9/shot)" + id + R"(.png","size":1000,"width":1280,"height":720}])";
        break;
    case 7:
        extra = R"(,"reactions":[{"emoji":"👍","count":3,"me":true},{"emoji":"🔥","count":1,"me":false}])";
        break;
    default:
        break;
    }
    return R"({"id":")" + id + R"(","channel_id":"101","author_id":")" + author + R"(","author_name":"Player )"
           + author + R"(","content":")" + QByteArray::fromStdString(content).replace("\n", "\\n").toStdString()
           + R"(","created_at":")" + created + "\"" + extra + "}";
}

// A store on a server that cannot be reached, with channel 101 open and full.
struct FullChannel
{
    explicit FullChannel(int messages)
    {
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        Q_EMIT gateway.event(event("READY", kOneChannelReady));
        // A message of one's own starts the channel's list; its delivery fails later.
        detach(store->messages().send(QStringLiteral("101"), QStringLiteral("hello")), QStringLiteral("bench: send"));
        for (int i = 0; i < messages; ++i)
            Q_EMIT gateway.event(event("MESSAGE_CREATE", messageAt(i)));
        store->place().openGuild(QStringLiteral("10"));
        QCoreApplication::processEvents();
    }

    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    std::optional<Workspace> store;
};

FullChannel &channel(int messages = kMessages)
{
    static std::map<int, std::unique_ptr<FullChannel>> full;
    std::unique_ptr<FullChannel> &held = full[messages];
    if (!held)
        held = std::make_unique<FullChannel>(messages);
    return *held;
}

void paint(QWidget &widget, QImage &frame)
{
    QPainter painter(&frame);
    widget.render(&painter);
}

void openToFirstFrame(benchmark::State &state)
{
    FullChannel &full = channel();
    QImage frame(1100, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QWidget window;
        window.resize(1100, 700);
        auto *chat = new ChatView(*full.store, {}, &window);
        chat->resize(1100, 700);
        window.show();
        paint(window, frame);
        state.PauseTiming();
        if (!chat->list() || chat->list()->shownIds().isEmpty())
            state.SkipWithError("the pane shows no messages");
        state.ResumeTiming();
    }
}
BENCHMARK(openToFirstFrame)->Unit(benchmark::kMillisecond);

void scrolledFrame(benchmark::State &state)
{
    FullChannel &full = channel(int(state.range(0)));
    QWidget window;
    window.resize(1100, 700);
    auto *chat = new ChatView(*full.store, {}, &window);
    chat->resize(1100, 700);
    window.show();
    QImage frame(chat->list()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    MessageListView &list = *chat->list();
    for (auto _ : state) {
        // A wheel step towards older messages, then the frame it paints.
        list.scrollByPixels(-120);
        paint(*list.viewport(), frame);
        if (list.distanceFromOldest() == 0) {
            state.PauseTiming();
            list.scrollToNewest();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(scrolledFrame)->Arg(kMessages / 10)->Arg(kMessages)->Arg(10 * kMessages)->Unit(benchmark::kMicrosecond);

// What the pane holds for the whole channel once every row has been laid out, per message.
void paneMemory(benchmark::State &state)
{
    FullChannel &full = channel();
    for (auto _ : state) {
        const double before = heapBytes();
        std::optional<QWidget> held;
        held.emplace();
        QWidget &window = *held;
        window.resize(1100, 700);
        auto *chat = new ChatView(*full.store, {}, &window);
        chat->resize(1100, 700);
        window.show();
        MessageListView &list = *chat->list();
        QImage frame(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        while (list.distanceFromOldest() > 0) {
            list.scrollByPixels(-600);
            paint(*list.viewport(), frame);
        }
        state.counters["pane_b_per_message"] = (heapBytes() - before) / kMessages;
        state.counters["tiles_kept"] = double(list.tilesKept());
        // What stays after the pane has gone: the caches of pictures, glyphs and formats that
        // every later pane shares.
        held.reset();
        QCoreApplication::processEvents();
        state.counters["shared_caches_b_per_message"] = (heapBytes() - before) / kMessages;
    }
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(paneMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

} // namespace tarvolin
