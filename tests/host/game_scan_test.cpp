/*
 * Checks how running processes become a list of games with their store ids, using files and
 * processes held in memory. The parsers for manifests and store markers are tested on raw text
 * first, then the Steam and store lookups that search folders for such files, and last the scanner
 * that joins both with process names, start times and focus. The fakes count their reads and
 * queries, which lets the scanner tests prove what its cache saves from one scan to the next.
 */
#include "host/services/game_scan.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace tarvolin::host {
namespace {

// Files by full path on drives whose fixed state the test sets; "*" matches within one name.
class FakeFiles : public GameFiles
{
public:
    char separator() const override { return '\\'; }

    // Splits the pattern at its last backslash and lists direct children of that folder. A folder
    // shows up only if it was entered as an entry itself; being part of a longer path is not
    // enough.
    std::vector<FoundFile> find(const std::string &pattern) override
    {
        const std::size_t cut = pattern.rfind('\\');
        const std::string folder = pattern.substr(0, cut + 1);
        const std::string name = pattern.substr(cut + 1);
        const std::size_t star = name.find('*');
        std::vector<FoundFile> found;
        for (const auto &[path, entry] : entries) {
            // A further backslash after the folder means the file lies deeper, so
            // "C:\Games\Peak\x.info" is not found from "C:\Games\".
            if (path.rfind(folder, 0) != 0 || path.find('\\', folder.size()) != std::string::npos)
                continue;
            const std::string candidate = path.substr(folder.size());
            // The length check keeps the parts before and after the star from overlapping. For
            // "goggame-*.info", 14 characters, a name needs at least 13, which is the star
            // matching nothing. Letter case counts.
            const bool matches = star == std::string::npos
                ? candidate == name
                : candidate.size() >= name.size() - 1 && candidate.rfind(name.substr(0, star), 0) == 0 &&
                      candidate.ends_with(name.substr(star + 1));
            if (matches)
                found.push_back({candidate, entry.isFolder, entry.isReparsePoint});
        }
        return found;
    }

    std::optional<std::string> read(const std::string &path, std::size_t maxBytes) override
    {
        // Counts failed reads as well, so 0 means the files were not touched.
        ++reads;
        const auto at = entries.find(path);
        if (at == entries.end() || at->second.isFolder || at->second.isReparsePoint || at->second.unreadable)
            return std::nullopt;
        return at->second.bytes.substr(0, maxBytes);
    }

    bool isLocalFixedDrive(const std::string &path) override
    {
        // A network path has a backslash as its second character and a relative one no colon
        // there, so both are refused along with the removable drives.
        return path.size() >= 4 && path[1] == ':' && !removableDrives.contains(path[0]);
    }

    // Tests fill this by position, so the order of the fields matters: {"", true} is a folder,
    // {"x", false, true} a reparse point.
    struct Entry
    {
        std::string bytes;
        bool isFolder = false;
        bool isReparsePoint = false;
        bool unreadable = false;
    };

    void file(const std::string &path, std::string bytes) { entries[path] = {std::move(bytes)}; }

    // Sorted by path, so a search gives its matches in name order whatever order they were added
    // in.
    std::map<std::string, Entry> entries;
    std::set<char> removableDrives;
    int reads = 0;
};

// Answers from a list the test may change between scans. The counters go up even when the process
// id is unknown.
class FakeProcesses : public ProcessSource
{
public:
    // A start of 0 and a missing path stand for a process whose details cannot be read.
    struct Process
    {
        std::uint32_t pid;
        std::string exe;
        std::int64_t startMs;
        std::optional<std::string> path;
    };

    std::optional<std::vector<ProcessEntry>> snapshot() override
    {
        // A failed snapshot is no value, which the scanner must keep apart from an empty list of
        // processes.
        if (failing)
            return std::nullopt;
        std::vector<ProcessEntry> entries;
        for (const Process &process : processes)
            entries.push_back({process.pid, process.exe});
        return entries;
    }
    std::uint32_t foregroundPid() override { return foreground; }
    std::int64_t startMs(std::uint32_t pid) override
    {
        ++startQueries;
        const Process *process = byPid(pid);
        return process ? process->startMs : 0;
    }
    std::optional<std::string> imagePath(std::uint32_t pid) override
    {
        ++pathQueries;
        const Process *process = byPid(pid);
        return process ? process->path : std::nullopt;
    }

    std::vector<Process> processes;
    std::uint32_t foreground = 0;
    bool failing = false;
    int startQueries = 0;
    int pathQueries = 0;

private:
    const Process *byPid(std::uint32_t pid) const
    {
        for (const Process &process : processes) {
            if (process.pid == pid)
                return &process;
        }
        return nullptr;
    }
};

const std::string kLibrary = "D:\\SteamLibrary\\steamapps\\";
// The folder right below "common" is what an install directory is compared with, however deep the
// program lies beneath it.
const std::string kGame = kLibrary + "common\\Hollow Peak\\bin\\peak.exe";

// Puts the directory in as it is, without escaping, so a test decides on the exact bytes between
// the quotes.
std::string manifest(const std::string &installDir)
{
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"620\"\n\t\"installdir\"\t\t\"" + installDir + "\"\n}\n";
}

// The manifest parsers over the bytes and names a library may hold.
struct InstallDirCase
{
    const char *name;
    std::string bytes;
    std::optional<std::string> expected;
};

// An empty value counts as found and differs from no value. In raw_escapes the file holds two
// backslashes and so does the result, as nothing is unescaped. The last row is the key without its
// closing quote, 11 bytes long.
const InstallDirCase kInstallDirs[] = {
    {"usual", manifest("Hollow Peak"), "Hollow Peak"},
    {"raw_escapes", manifest("A\\\\B"), "A\\\\B"},
    {"empty_value", manifest(""), ""},
    {"no_key", "\"AppState\" { \"name\" \"x\" }", std::nullopt},
    {"key_unquoted", "installdir \"Hollow Peak\"      ", std::nullopt},
    {"no_value", "\"installdir\"            ", std::nullopt},
    {"value_not_closed", "\"installdir\" \"Hollow", std::nullopt},
    {"under_12_bytes", "\"installdir", std::nullopt},
};

class InstallDirs : public testing::TestWithParam<InstallDirCase> {};

TEST_P(InstallDirs, AreReadRaw)
{
    EXPECT_EQ(manifestInstallDir(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Games, InstallDirs, testing::ValuesIn(kInstallDirs), CaseName());

// At least one character must stand between the prefix and the suffix, and a letter or a sign
// there rejects the whole name.
TEST(ManifestNames, GiveTheirDigitsAlone)
{
    EXPECT_EQ(manifestAppId("appmanifest_620.acf"), "620");
    EXPECT_EQ(manifestAppId("appmanifest_1.acf"), "1");
    EXPECT_EQ(manifestAppId("appmanifest_.acf"), std::nullopt);
    EXPECT_EQ(manifestAppId("appmanifest_62a.acf"), std::nullopt);
    EXPECT_EQ(manifestAppId("appmanifest_-1.acf"), std::nullopt);
}

struct MarkerCase
{
    const char *name;
    std::string path;
    std::string bytes;
    std::optional<StoreRef> expected;
};

const std::string kGog = "C:\\Games\\Peak\\goggame-1207.info";
const std::string kEpic = "C:\\Games\\Peak\\.egstore\\A1.mancpn";
const std::string kMicrosoft = "C:\\XboxGames\\Peak\\Content\\MicrosoftGame.config";

// The path decides which store's key is looked for. An id has 1 to 64 characters and must be
// followed by its closing mark: 64 pass, 65 do not, and "12 without a closing quote is refused
// instead of taken as far as it goes. Space before the id is skipped, but a bare number is not
// accepted as a quoted id.
const MarkerCase kMarkers[] = {
    {"gog", kGog, "{\n  \"gameId\": \"1207664643\",\n  \"name\": \"Peak\"\n}", StoreRef{"gog", "1207664643"}},
    {"gog_bare_number", kGog, "{\"gameId\": 1207664643,}", std::nullopt},
    {"gog_no_colon", kGog, "{\"gameId\" \"1207\"}", std::nullopt},
    {"gog_no_key", kGog, "{\"rootGameId\" : \"1\"}", std::nullopt},
    {"epic", kEpic, "{\"CatalogItemId\":\"4fe75bbc5a674f4f9b356b5c90567da5\"}",
     StoreRef{"epic", "4fe75bbc5a674f4f9b356b5c90567da5"}},
    {"epic_spaces_and_lines", kEpic, "{\"CatalogItemId\" :\r\n\t \"a_b-C\"}", StoreRef{"epic", "a_b-C"}},
    {"microsoft", kMicrosoft, "<Game><StoreId>9NBLGGH4R315</StoreId></Game>",
     StoreRef{"microsoft_store", "9NBLGGH4R315"}},
    {"microsoft_spaced", kMicrosoft, "<StoreId> 9NBLGGH4R315</StoreId>", StoreRef{"microsoft_store", "9NBLGGH4R315"}},
    {"microsoft_empty", kMicrosoft, "<StoreId></StoreId>", std::nullopt},
    {"id_of_64", kGog, "\"gameId\":\"" + std::string(64, 'a') + "\"", StoreRef{"gog", std::string(64, 'a')}},
    {"id_of_65", kGog, "\"gameId\":\"" + std::string(65, 'a') + "\"", std::nullopt},
    {"other_byte_inside", kGog, "\"gameId\":\"12.5\"", std::nullopt},
    {"id_at_the_end", kGog, "\"gameId\":\"12", std::nullopt},
    {"nothing_after_key", kGog, "\"gameId\": \"", std::nullopt},
};

class Markers : public testing::TestWithParam<MarkerCase> {};

TEST_P(Markers, GiveAStoreIdOnlyWhenItIsWellClosed)
{
    EXPECT_EQ(markerStoreRef(GetParam().path, GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Games, Markers, testing::ValuesIn(kMarkers), CaseName());

TEST(StartTimes, AreMillisecondsSince1970AndNeverWrap)
{
    EXPECT_EQ(startMsFromFileTime(116444736000000000ULL), 0);
    // File times count in steps of 100 ns, so 15,000,000 steps are 1500 ms.
    EXPECT_EQ(startMsFromFileTime(116444736000000000ULL + 15'000'000ULL), 1500);
    // Before 1970: unsigned arithmetic would give a huge time; it is "unknown".
    EXPECT_EQ(startMsFromFileTime(116444735999990000ULL), 0);
    EXPECT_EQ(startMsFromFileTime(0), 0);
}

class SteamTest : public testing::Test
{
protected:
    FakeFiles files;
};

// The manifest of the other game comes first in name order and must be passed over because of its
// directory, not its name.
TEST_F(SteamTest, FindsTheManifestOfTheGamesFolderInAnyLetterCase)
{
    files.file(kLibrary + "appmanifest_10.acf", manifest("Other"));
    files.file(kLibrary + "appmanifest_620.acf", manifest("hollow PEAK"));
    EXPECT_EQ(steamAppIdOf(kGame, files), "620");
}

struct SteamMissCase
{
    const char *name;
    std::string path;
    std::string manifestName;
    std::string installDir;
};

// Each row breaks one condition and fits otherwise. In directly_in_common the install directory
// even equals the program's name, so the missing game folder is what fails it; other_game shows
// that a directory that merely begins with the game's folder name is no match.
const SteamMissCase kSteamMisses[] = {
    {"directly_in_common", kLibrary + "common\\peak.exe", "appmanifest_620.acf", "peak.exe"},
    {"no_steam_folder", "D:\\Games\\Hollow Peak\\peak.exe", "appmanifest_620.acf", "Hollow Peak"},
    {"other_game", kGame, "appmanifest_620.acf", "Hollow Peak 2"},
    {"name_not_digits", kGame, "appmanifest_6x0.acf", "Hollow Peak"},
    {"network_share", "\\\\server\\SteamLibrary\\steamapps\\common\\Hollow Peak\\peak.exe", "appmanifest_620.acf",
     "Hollow Peak"},
    {"removable_drive", "E:\\SteamLibrary\\steamapps\\common\\Hollow Peak\\peak.exe", "appmanifest_620.acf",
     "Hollow Peak"},
};

class SteamMisses : public SteamTest, public testing::WithParamInterface<SteamMissCase> {};

TEST_P(SteamMisses, GiveNoAppId)
{
    const SteamMissCase &row = GetParam();
    files.removableDrives.insert('E');
    // Keeps the path up to and including "steamapps\", which is 10 characters. Where it does not
    // occur, npos + 10 wraps round to 9, and the manifest lands in "D:\Games\".
    const std::string library = row.path.substr(0, row.path.find("steamapps\\") + 10);
    files.file(library + row.manifestName, manifest(row.installDir));
    EXPECT_EQ(steamAppIdOf(row.path, files), "");
}

INSTANTIATE_TEST_SUITE_P(Games, SteamMisses, testing::ValuesIn(kSteamMisses), CaseName());

TEST_F(SteamTest, SkipsManifestsThatCannotBeReadOrAreNoFiles)
{
    files.file(kLibrary + "appmanifest_1.acf", manifest("Hollow Peak"));
    files.entries[kLibrary + "appmanifest_1.acf"].unreadable = true;
    // A folder with a manifest's name and fitting contents, so its kind alone rules it out.
    files.entries[kLibrary + "appmanifest_2.acf"] = {manifest("Hollow Peak"), true};
    files.file(kLibrary + "appmanifest_3.acf", manifest("Hollow Peak"));
    // Neither of the first two ends the search; the third manifest still gives its id.
    EXPECT_EQ(steamAppIdOf(kGame, files), "3");
}

class StoreTest : public testing::Test
{
protected:
    FakeFiles files;
    const std::string game = "C:\\Games\\Peak\\bin\\x64\\peak.exe";
};

// From the deep path the five folders are f, e, d, c and b. The marker in a would be the sixth and
// is not reached, while the one in b is. A program right in the root finds nothing, although a
// marker lies beside it.
TEST_F(StoreTest, WalksUpAtMostFiveFoldersAndNeverTheRoot)
{
    files.file("C:\\Games\\Peak\\goggame-1.info", "\"gameId\":\"1\"");
    EXPECT_EQ(storeIdOf(game, files), (StoreRef{"gog", "1"}));
    const std::string deep = "C:\\a\\b\\c\\d\\e\\f\\peak.exe";
    files.file("C:\\a\\goggame-2.info", "\"gameId\":\"2\"");
    EXPECT_EQ(storeIdOf(deep, files), StoreRef{});
    files.file("C:\\a\\b\\goggame-3.info", "\"gameId\":\"3\"");
    EXPECT_EQ(storeIdOf(deep, files), (StoreRef{"gog", "3"}));
    files.file("C:\\goggame-4.info", "\"gameId\":\"4\"");
    EXPECT_EQ(storeIdOf("C:\\peak.exe", files), StoreRef{});
}

// All three markers share one folder, so their order decides: the GOG one has an unquoted id and
// yields to Epic, and once that cannot be read, Microsoft's is used.
TEST_F(StoreTest, TriesTheMarkersInOrderAndPassesOverBrokenOnes)
{
    const std::string folder = "C:\\Games\\Peak\\bin\\x64\\";
    files.file(folder + "goggame-1.info", "{\"gameId\": 1}");
    files.file(folder + ".egstore\\A.mancpn", "{\"CatalogItemId\":\"epic1\"}");
    files.file(folder + "MicrosoftGame.config", "<StoreId>MS1</StoreId>");
    EXPECT_EQ(storeIdOf(game, files), (StoreRef{"epic", "epic1"}));
    files.entries[folder + ".egstore\\A.mancpn"].unreadable = true;
    EXPECT_EQ(storeIdOf(game, files), (StoreRef{"microsoft_store", "MS1"}));
}

struct StoreStopCase
{
    const char *name;
    FakeFiles::Entry second;   // beside one good GOG marker
    std::string secondName;
};

// These cases are doubtful rather than broken. Unlike a marker with a bad id, they do not let the
// lookup go on to the next store or the folder above.
const StoreStopCase kStoreStops[] = {
    {"two_gog_markers", {"\"gameId\":\"2\""}, "goggame-2.info"},
    {"marker_is_a_folder", {"", true}, "goggame-x.info"},
    {"marker_is_a_reparse_point", {"\"gameId\":\"2\"", false, true}, "goggame-x.info"},
};

class StoreStops : public StoreTest, public testing::WithParamInterface<StoreStopCase> {};

TEST_P(StoreStops, EndTheWholeLookupEmpty)
{
    const std::string folder = "C:\\Games\\Peak\\bin\\x64\\";
    // A folder or reparse point is put in alone, because a good marker beside it would already
    // make two matches and end the lookup for that reason.
    if (GetParam().second.isFolder || GetParam().second.isReparsePoint) {
        files.entries[folder + GetParam().secondName] = GetParam().second;
    } else {
        files.file(folder + "goggame-1.info", "\"gameId\":\"1\"");
        files.entries[folder + GetParam().secondName] = GetParam().second;
    }
    // Markers elsewhere are not tried any more.
    files.file(folder + "MicrosoftGame.config", "<StoreId>MS1</StoreId>");
    files.file("C:\\Games\\Peak\\goggame-9.info", "\"gameId\":\"9\"");
    EXPECT_EQ(storeIdOf(game, files), StoreRef{});
}

INSTANTIATE_TEST_SUITE_P(Games, StoreStops, testing::ValuesIn(kStoreStops), CaseName());

// The marker is good in itself; the drive rules out the first path, and the second names no drive
// at all.
TEST_F(StoreTest, LooksOnlyOnLocalFixedDrives)
{
    files.removableDrives.insert('E');
    files.file("E:\\Peak\\goggame-1.info", "\"gameId\":\"1\"");
    EXPECT_EQ(storeIdOf("E:\\Peak\\peak.exe", files), StoreRef{});
    EXPECT_EQ(storeIdOf("Peak\\peak.exe", files), StoreRef{});
}

class ScanTest : public testing::Test
{
protected:
    std::vector<GameEntry> scan(std::set<std::string> wanted) { return scanner.scan(wanted); }

    FakeProcesses processes;
    FakeFiles files;
    // Built after the fakes it works on, and kept for the whole test, so its cache carries over
    // from one scan to the next.
    GameScanner scanner{processes, files};
};

// The three spellings of zed.exe make one group. Its start is 3000, the smaller of 5000 and 3000,
// as 0 means unknown and does not count as earliest. Process 11 has the focus, which is enough for
// the group, and the store id comes from the paths that are known.
TEST_F(ScanTest, GroupsProcessesByNameWithTheEarliestKnownStartInNameOrder)
{
    files.file(kLibrary + "appmanifest_620.acf", manifest("Hollow Peak"));
    files.file("C:\\Games\\Zed\\goggame-1.info", "\"gameId\":\"77\"");
    processes.processes = {
        {10, "Zed.exe", 0, std::nullopt},
        {11, "zed.exe", 5000, "C:\\Games\\Zed\\zed.exe"},
        {12, "ZED.EXE", 3000, "C:\\Games\\Zed\\zed.exe"},
        {20, "peak.exe", 9000, kGame},
        {30, "notes.exe", 100, "C:\\Tools\\notes.exe"},
        {40, "locked.exe", 0, std::nullopt},
    };
    processes.foreground = 11;
    // locked.exe is listed without a path because it was asked for. notes.exe was not and has no
    // Steam id, so it is left out, and absent.exe is not running.
    const std::vector<GameEntry> expected{
        {"locked.exe", 0, false, "", {}},
        // A Steam game is reported even when nobody asked for its name.
        {"peak.exe", 9000, false, "620", {}},
        {"zed.exe", 3000, true, "", {"gog", "77"}},
    };
    EXPECT_EQ(scan({"zed.exe", "locked.exe", "absent.exe"}), expected);
}

TEST_F(ScanTest, NoForegroundWindowFocusesNothing)
{
    processes.processes = {{0, "idle.exe", 0, std::nullopt}, {5, "zed.exe", 10, std::nullopt}};
    // A process with id 0 is in the list, so comparing ids alone would wrongly give it the focus.
    processes.foreground = 0;
    const std::vector<GameEntry> expected{{"idle.exe", 0, false, "", {}}, {"zed.exe", 10, false, "", {}}};
    EXPECT_EQ(scan({"zed.exe", "idle.exe"}), expected);
}

TEST_F(ScanTest, AKnownProcessCostsOneComparisonOrOneStartQuery)
{
    processes.processes = {{1, "zed.exe", 10, "C:\\Games\\Zed\\zed.exe"}, {2, "notes.exe", 20, "C:\\notes.exe"}};
    scan({"zed.exe"});
    // Both paths are asked for, the unwanted one too, since a Steam game is reported without being
    // asked for.
    EXPECT_EQ(processes.pathQueries, 2);
    processes.startQueries = processes.pathQueries = 0;
    files.reads = 0;
    scan({"zed.exe"});
    // For zed.exe, which is wanted, the start time is checked to notice a reused id; for notes.exe
    // comparing the name is enough.
    EXPECT_EQ(processes.startQueries, 1);
    EXPECT_EQ(processes.pathQueries, 0);
    EXPECT_EQ(files.reads, 0);
}

TEST_F(ScanTest, AReusedProcessIdOfAWantedNameMakesAFreshRecord)
{
    processes.processes = {{1, "zed.exe", 10, "C:\\Games\\Zed\\zed.exe"}};
    scan({"zed.exe"});
    files.file("C:\\Games\\Zed\\goggame-1.info", "\"gameId\":\"5\"");
    // Same id and name but a later start: another process. The marker was added after the first
    // scan, so an old record would still have no store id.
    processes.processes[0].startMs = 99;
    const std::vector<GameEntry> expected{{"zed.exe", 99, false, "", {"gog", "5"}}};
    EXPECT_EQ(scan({"zed.exe"}), expected);
}

TEST_F(ScanTest, AProcessSeenUnwantedGetsItsStoreLookupOnceWanted)
{
    files.file("C:\\Games\\Zed\\goggame-1.info", "\"gameId\":\"5\"");
    processes.processes = {{1, "zed.exe", 10, "C:\\Games\\Zed\\zed.exe"}};
    // An unwanted process without a Steam id is not reported, but it is remembered, with the store
    // lookup still to be done.
    EXPECT_TRUE(scan({}).empty());
    const std::vector<GameEntry> expected{{"zed.exe", 10, false, "", {"gog", "5"}}};
    EXPECT_EQ(scan({"zed.exe"}), expected);
    processes.pathQueries = 0;
    EXPECT_EQ(scan({"zed.exe"}), expected);
    // By now the store id is part of the record, so a third scan needs no path.
    EXPECT_EQ(processes.pathQueries, 0);
}

TEST_F(ScanTest, AFailedSnapshotAnswersNothingAndKeepsTheCache)
{
    processes.processes = {{1, "zed.exe", 10, "C:\\zed\\zed.exe"}};
    scan({"zed.exe"});
    processes.failing = true;
    // The answer is empty even though the process was known. That the cache survived shows in the
    // next scan, which asks for no path.
    EXPECT_TRUE(scan({"zed.exe"}).empty());
    processes.failing = false;
    processes.pathQueries = 0;
    scan({"zed.exe"});
    EXPECT_EQ(processes.pathQueries, 0);
    // An empty snapshot empties the cache: the process is new when it shows again.
    const auto running = processes.processes;
    processes.processes.clear();
    scan({"zed.exe"});
    processes.processes = running;
    scan({"zed.exe"});
    EXPECT_EQ(processes.pathQueries, 1);
}

} // namespace
} // namespace tarvolin::host
