/*
 * Reports running programs that are wanted by name or lie in a Steam library. scan() takes one
 * snapshot, has infoOf() describe each process and merges processes of the same name into one
 * entry. infoOf() reuses what the previous scan learnt, or asks for the image path and searches
 * the folders around it with steamAppIdOf() and storeIdOf(). Each completed scan replaces the
 * cache, so processes that have ended drop out of it.
 */
#include "host/services/game_scan.h"

#include "host/services/host_text.h"

#include <algorithm>
#include <array>

namespace tarvolin::host {

namespace {

constexpr std::uint64_t kUnixEpochInFileTime = 116444736000000000ULL;
constexpr std::size_t kManifestBytes = 8192;
constexpr std::size_t kMarkerBytes = 16384;
constexpr std::size_t kMaxStoreId = 64;
constexpr int kMarkerFolders = 5;
// A separator this close to the start belongs to the drive's root folder, which is not searched.
constexpr std::size_t kRootLength = 3;

bool isIdByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How to cut an id out of a marker: go past the key, then past the next colon if afterColon is
// set, and take the run of id bytes, which endMark must follow directly.
struct MarkerKind
{
    std::string_view key;
    std::string_view provider;
    char endMark;
    bool afterColon;
};

// The path alone decides the kind, and whatever is neither a Microsoft nor an Epic marker is read
// as a GOG one.
MarkerKind markerKindOf(std::string_view path)
{
    if (contains(path, "MicrosoftGame.config"))
        return {"<StoreId>", "microsoft_store", '<', false};
    if (contains(path, ".egstore\\") || contains(path, ".egstore/"))
        return {"\"CatalogItemId\"", "epic", '"', true};
    return {"\"gameId\"", "gog", '"', true};
}

} // namespace

std::int64_t startMsFromFileTime(std::uint64_t fileTime)
{
    // The subtraction is unsigned and would wrap to a huge value for an earlier time. One second
    // past the epoch is 10000000 units, which gives 1000.
    if (fileTime < kUnixEpochInFileTime)
        return 0;
    return std::int64_t((fileTime - kUnixEpochInFileTime) / 10000);
}

std::optional<std::string> manifestInstallDir(std::string_view manifest)
{
    constexpr std::string_view kKey = "\"installdir\"";
    if (manifest.size() < 12)
        return std::nullopt;
    const std::size_t key = manifest.find(kKey);
    if (key == std::string_view::npos)
        return std::nullopt;
    // The value is the next quoted text after the key: "installdir" "Foo" gives Foo. A manifest
    // cut off before the closing quote by the read limit gives nothing.
    const std::size_t open = manifest.find('"', key + kKey.size());
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = manifest.find('"', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(manifest.substr(open + 1, close - open - 1));
}

std::optional<std::string> manifestAppId(std::string_view fileName)
{
    constexpr std::string_view kPrefix = "appmanifest_";
    constexpr std::string_view kSuffix = ".acf";
    // Requires at least one character between prefix and suffix and keeps the length below from
    // wrapping: "appmanifest_123.acf" has 19 characters, less 12 and 4 leaves the 3 of "123".
    if (fileName.size() <= kPrefix.size() + kSuffix.size())
        return std::nullopt;
    const std::string_view id = fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    if (!isDigits(id))
        return std::nullopt;
    return std::string(id);
}

std::optional<StoreRef> markerStoreRef(std::string_view markerPath, std::string_view bytes)
{
    const MarkerKind kind = markerKindOf(markerPath);
    std::size_t at = bytes.find(kind.key);
    if (at == std::string_view::npos)
        return std::nullopt;
    at += kind.key.size();
    if (kind.afterColon) {
        at = bytes.find(':', at);
        if (at == std::string_view::npos)
            return std::nullopt;
        ++at;
    }
    // Blanks and the opening quote are skipped together, so "gameId": "1207" and "gameId":"1207"
    // both give 1207.
    const std::size_t pos = bytes.find_first_not_of(" \t\r\n\"", at);
    if (pos == std::string_view::npos)
        return std::nullopt;
    std::size_t end = pos;
    while (end < bytes.size() && isIdByte(bytes[end]))
        ++end;
    // An id that runs to the end of the bytes is refused, because the read limit may have cut it
    // short. The end mark likewise rejects an id broken by a byte outside the accepted set.
    if (end == bytes.size() || end == pos || end - pos > kMaxStoreId || bytes[end] != kind.endMark)
        return std::nullopt;
    return StoreRef{std::string(kind.provider), std::string(bytes.substr(pos, end - pos))};
}

std::string steamAppIdOf(const std::string &imagePath, GameFiles &files)
{
    const std::string sep(1, files.separator());
    const std::string library = sep + "steamapps" + sep;
    const std::string common = library + "common" + sep;
    const std::string lower = lowerAscii(imagePath);
    const std::size_t match = lower.find(common);
    if (match == std::string::npos)
        return {};
    // For D:\Steam\steamapps\common\Foo\bin\foo.exe the folder is "foo" and the manifests are
    // sought in D:\Steam\steamapps\. An executable lying directly in "common" has no game folder
    // and gets no id.
    const std::size_t folderStart = match + common.size();
    const std::size_t folderEnd = lower.find(sep, folderStart);
    if (folderEnd == std::string::npos)
        return {};
    // Manifests are read from the same kind of drive as store markers, never a network share.
    if (!files.isLocalFixedDrive(imagePath))
        return {};
    // Positions found in the lower-cased copy are also used to cut the original path, so
    // lower-casing must keep every byte in its place.
    const std::string folder = lower.substr(folderStart, folderEnd - folderStart);
    const std::string dir = imagePath.substr(0, match) + library;
    for (const FoundFile &found : files.find(dir + "appmanifest_*.acf")) {
        const std::optional<std::string> id = manifestAppId(found.name);
        if (!id || found.isFolder)
            continue;
        const std::optional<std::string> manifest = files.read(dir + found.name, kManifestBytes);
        if (!manifest)
            continue;
        const std::optional<std::string> installDir = manifestInstallDir(*manifest);
        if (!installDir || (utf16FromUtf8(*installDir).empty() && !installDir->empty()))
            continue;
        // The folder was taken from the lower-cased path, so the manifest's name has to be
        // lower-cased too before they can match.
        if (lowerAscii(*installDir) == folder)
            return *id;
    }
    return {};
}

StoreRef storeIdOf(const std::string &imagePath, GameFiles &files)
{
    if (!files.isLocalFixedDrive(imagePath))
        return {};
    const char sep = files.separator();
    // Each pattern as the folder it searches below the game's folder and the name it matches.
    const std::array<std::pair<std::string, std::string>, 3> patterns{{
        {"", "goggame-*.info"},
        {std::string(1, sep) + ".egstore", "*.mancpn"},
        {"", "MicrosoftGame.config"},
    }};
    std::string folder = imagePath;
    // Climbs from the executable's own folder through at most four parents.
    // C:\Games\Foo\bin\foo.exe searches bin, Foo and Games, then stops because the next separator
    // is at position 2. The nearest folder wins, and within one folder the order of the patterns
    // decides.
    for (int pass = 0; pass < kMarkerFolders; ++pass) {
        const std::size_t cut = folder.rfind(sep);
        if (cut == std::string::npos || cut < kRootLength)
            break;
        folder.resize(cut);
        for (const auto &[below, name] : patterns) {
            const std::string searched = folder + below + sep;
            const std::vector<FoundFile> found = files.find(searched + name);
            if (found.empty())
                continue;
            // Several matches leave the game ambiguous, so the whole search ends without an id
            // instead of going on to a parent. A marker that cannot be read or holds no acceptable
            // id only passes the search on.
            if (found.size() > 1 || found.front().isFolder || found.front().isReparsePoint)
                return {};
            const std::string path = searched + found.front().name;
            const std::optional<std::string> bytes = files.read(path, kMarkerBytes);
            if (!bytes)
                continue;
            if (std::optional<StoreRef> ref = markerStoreRef(path, *bytes))
                return *ref;
        }
    }
    return {};
}

GameScanner::GameScanner(ProcessSource &processes, GameFiles &files) : m_processes(processes), m_files(files)
{
}

// Windows reuses process ids, so the id alone does not identify a process. A wanted process takes
// its cached answer only if name and start time both agree; an unwanted one needs just the name,
// which spares the start time query.
GameScanner::ProcessInfo GameScanner::infoOf(const ProcessEntry &process, bool isWanted)
{
    const std::string exe = lowerAscii(process.exe);
    const auto cached = m_cache.find(process.pid);
    const bool sameName = cached != m_cache.end() && cached->second.exe == exe;
    if (!isWanted && sameName)
        return cached->second;
    const std::int64_t start = m_processes.startMs(process.pid);
    if (sameName && cached->second.startMs == start) {
        // Works on a copy; scan() stores the result for the next round.
        ProcessInfo info = cached->second;
        // A process first seen while its name was not wanted gets its store lookup now.
        if (isWanted && !info.storeLooked) {
            if (const std::optional<std::string> path = m_processes.imagePath(process.pid))
                info.store = storeIdOf(*path, m_files);
            // Set even if the path could not be read, so the lookup is not repeated while this
            // process stays cached.
            info.storeLooked = true;
        }
        return info;
    }
    // The Steam id is looked up even for unwanted names, since it alone can bring a process into
    // the report. The store search waits until the name is wanted.
    ProcessInfo info{.startMs = start, .exe = exe, .steamAppId = {}, .store = {}, .storeLooked = isWanted};
    if (const std::optional<std::string> path = m_processes.imagePath(process.pid)) {
        info.steamAppId = steamAppIdOf(*path, m_files);
        if (isWanted)
            info.store = storeIdOf(*path, m_files);
    }
    return info;
}

std::vector<GameEntry> GameScanner::scan(const std::set<std::string> &wanted)
{
    const std::optional<std::vector<ProcessEntry>> snapshot = m_processes.snapshot();
    // Returns before the cache is replaced, so a failed snapshot loses nothing already learnt.
    if (!snapshot)
        return {};
    const std::uint32_t foreground = m_processes.foregroundPid();
    std::map<std::uint32_t, ProcessInfo> seen;
    std::map<std::string, GameEntry> entries;
    for (const ProcessEntry &process : *snapshot) {
        const bool isWanted = wanted.contains(lowerAscii(process.exe));
        ProcessInfo info = infoOf(process, isWanted);
        if (isWanted || !info.steamAppId.empty()) {
            auto [at, created] = entries.try_emplace(info.exe);
            GameEntry &entry = at->second;
            // The earliest known start wins, and the ids come from the same process: starts of 0,
            // 500 and 300 end at 300. An unknown start never displaces an existing entry.
            if (created || (info.startMs > 0 && (entry.started == 0 || info.startMs < entry.started))) {
                entry.exe = info.exe;
                entry.started = info.startMs;
                entry.steamAppId = info.steamAppId;
                entry.store = info.store;
            }
            // Process 0 is the system's idle process, never the owner of a window.
            if (foreground != 0 && process.pid == foreground)
                entry.focused = true;
        }
        seen.insert_or_assign(process.pid, std::move(info));
    }
    m_cache = std::move(seen);
    std::vector<GameEntry> answer;
    answer.reserve(entries.size());
    // The map is ordered by name, which gives the answer its ascending order.
    for (auto &[name, entry] : entries)
        answer.push_back(std::move(entry));
    return answer;
}

} // namespace tarvolin::host
