// The gateway's sound play event on arbitrary input, as the call's soundboard and the calls'
// store read it: each line is one event's data, played for someone else and for the account
// itself. Whatever it holds, only an address on the web or on this machine reaches the player,
// the own sound lasts no longer than the longest sound, and the shown play stays within its
// bounds; broken data is refused with FormatError and nothing else.
#include "fuzz_support.h"

#include "api/json_value.h"
#include "api/models/sound_times.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/clips.h"
#include "state/sounds/sound_address.h"
#include "state/store/sound_play.h"
#include "voice/soundboard.h"

#include <QTemporaryDir>

#include <memory>

using namespace tarvolin;

namespace {

// Checks every part the soundboard asks for.
class CheckedClips : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    Stop playPart(qint64 startMs, qint64 endMs, double volume, Source source) override
    {
        const QUrl *address = std::get_if<QUrl>(&source);
        fuzz::require(address && isPlayableSoundAddress(*address), "an unchecked address reached the player");
        fuzz::require(startMs >= 0 && startMs <= kSoundLongestMs && endMs >= 0 && endMs <= kSoundLongestMs,
                      "a part's time past the longest sound reached the player");
        return [] {};
    }
    void disposeClips() override {}
};

struct Board
{
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    CheckedClips clips;
    Soundboard board{preferences, clips, [] { return qint64(1000); }};
};

Board *board = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    board = new Board;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QByteArray &line : fuzz::bytes(data, size).split('\n')) {
        JsonValue d;
        try {
            d = JsonValue::parse(line);
        } catch (const FormatError &) {
            continue;
        }
        for (const QString me : {QStringLiteral("1"), QStringLiteral("2")}) {
            try {
                board->board.play(d, me);
            } catch (const FormatError &) {
            }
            if (const std::optional<OwnSound> &own = board->board.mySound())
                fuzz::require(own->ms >= 0 && own->ms <= kSoundLongestMs, "the own sound outlasts the longest sound");
        }
        try {
            const auto shown = soundPlayLength(d["start_ms"].realOr(0), d["end_ms"].realOr(0));
            fuzz::require(shown.count() >= 300 && shown.count() <= 5000, "a shown play past its bounds");
        } catch (const FormatError &) {
        }
    }
    board->board.quiet();
    return 0;
}
