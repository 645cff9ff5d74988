// The running-game scan: which wanted programs run, since when, whether in front, and where each
// game comes from (a Steam app id, or a GOG, Epic or Microsoft Store id). A cache of what was
// learnt about each process spares repeated queries and file reads from one scan to the next.
#pragma once

#include "host/services/game_sources.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::host {

struct StoreRef
{
    std::string provider;     // "gog", "epic" or "microsoft_store"
    std::string externalId;   // 1 to 64 of [0-9a-zA-Z_-]

    bool isEmpty() const { return externalId.empty(); }
    bool operator==(const StoreRef &) const = default;
};

struct GameEntry
{
    std::string exe;          // lower-cased
    std::int64_t started = 0; // milliseconds since 1970, 0 when unknown
    bool focused = false;
    std::string steamAppId;
    StoreRef store;

    bool operator==(const GameEntry &) const = default;
};

// Creation time in 100 ns units since 1601 as milliseconds since 1970; a time before 1970 is 0.
std::int64_t startMsFromFileTime(std::uint64_t fileTime);

// The "installdir" value of a Steam app manifest, raw; nothing when the bytes have none.
std::optional<std::string> manifestInstallDir(std::string_view manifest);
// The app id in a manifest file name "appmanifest_<digits>.acf"; nothing for other names.
std::optional<std::string> manifestAppId(std::string_view fileName);
// The store id in a marker file's bytes, the kind told by the file's path; nothing when the
// marker holds no acceptable id.
std::optional<StoreRef> markerStoreRef(std::string_view markerPath, std::string_view bytes);

std::string steamAppIdOf(const std::string &imagePath, GameFiles &files);
StoreRef storeIdOf(const std::string &imagePath, GameFiles &files);

class GameScanner
{
public:
    // Both outlive the scanner.
    GameScanner(ProcessSource &processes, GameFiles &files);

    // One entry per reported name, in ascending order of name. `wanted` holds lower-cased names.
    std::vector<GameEntry> scan(const std::set<std::string> &wanted);

private:
    struct ProcessInfo
    {
        std::int64_t startMs = 0;
        std::string exe;
        std::string steamAppId;
        StoreRef store;
        bool storeLooked = false;   // the store lookup ran (it runs only while the name is wanted)
    };

    ProcessInfo infoOf(const ProcessEntry &process, bool isWanted);

    ProcessSource &m_processes;
    GameFiles &m_files;
    std::map<std::uint32_t, ProcessInfo> m_cache;
};

} // namespace tarvolin::host
