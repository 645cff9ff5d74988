// The Windows adapters against the system that wine provides: it is not Windows, so these tests
// check that the code builds, loads and answers; the services' rules are tested over fakes.
#include "host/services/game_scan.h"
#include "host/services/launch_at_sign_in.h"
#include "host/services/mic_report.h"
#include "host/windows/core_audio.h"
#include "host/windows/echo_dsp.h"
#include "host/windows/single_instance.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_processes.h"
#include "host/windows/windows_registry.h"
#include "host/windows/window_theme.h"
#include "host/windows/windows_test_window.h"

#include <windows.h>

#include <mmdeviceapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace tarvolin::host {
namespace {

// Runs the registry, autostart, theme, audio, process, file, echo DSP and single-instance adapters
// against the live system instead of fakes. The tests work on the current user's real registry and
// temporary folder, so each one that writes there also removes what it wrote. The path from
// ownExecutable() ties several of them together: it is the autostart command, the process the scan
// must find, and the program started again as a second instance.
std::string ownExecutable()
{
    wchar_t path[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    return utf8FromWide(path);
}

class RegistryTest : public testing::Test
{
protected:
    // Runs after each test, passed or failed, so the next one finds no values. RegDeleteKeyExW
    // deletes no key that has subkeys, so tests may put only values under this one.
    ~RegistryTest() override
    {
        RegDeleteKeyExW(HKEY_CURRENT_USER, L"Software\\TarvolinTests", KEY_WOW64_64KEY, 0);
    }

    // The name is held as a view, so its text must outlive the place; the tests pass literals.
    static constexpr RegistryPlace place(std::string_view name)
    {
        return {RegistryRoot::CurrentUser, "Software\\TarvolinTests", name};
    }

    WindowsRegistry registry;
};

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypesAndSizes)
{
    EXPECT_EQ(registry.readText(place("text"), 256), std::nullopt);
    // The four Cyrillic letters take two bytes each in UTF-8 but one UTF-16 unit each, so 31 bytes
    // go in and 27 units are stored. Reading the same text back checks both conversions.
    ASSERT_TRUE(registry.writeText(place("text"), "\"C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\t.exe\" --minimized"));
    EXPECT_EQ(registry.readText(place("text"), 256), "\"C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\t.exe\" --minimized");
    // 27 units and the terminator: 56 bytes fit 56, not 55.
    EXPECT_TRUE(registry.readText(place("text"), 56));
    // A value over the limit gives nothing, not a shortened text.
    EXPECT_EQ(registry.readText(place("text"), 55), std::nullopt);
    // A value of another type reads as absent instead of being converted; the same is checked
    // below for a number read as text and as binary.
    EXPECT_EQ(registry.readDword(place("text")), std::nullopt);
    ASSERT_TRUE(registry.writeDword(place("number"), 7));
    EXPECT_EQ(registry.readDword(place("number")), 7u);
    EXPECT_EQ(registry.readText(place("number"), 256), std::nullopt);
    EXPECT_EQ(registry.readBinary(place("number"), 12), std::nullopt);
    EXPECT_TRUE(registry.deleteValue(place("number")));
    // Deleting a value that is already gone reports false.
    EXPECT_FALSE(registry.deleteValue(place("number")));
    EXPECT_EQ(registry.readDword(place("number")), std::nullopt);
}

TEST(LaunchAtSignIn, RoundTripsThroughTheRunKey)
{
    WindowsRegistry registry;
    RegistryAutostart autostart(registry);
    const std::string path = ownExecutable();
    LaunchAtSignIn launch(autostart, path);
    EXPECT_EQ(launch.set(true, true), (LaunchState{.on = true, .minimized = true}));
    EXPECT_EQ(autostart.command(), "\"" + path + "\" --minimized");
    // Written past the adapter, as if the entry had been switched off elsewhere while its command
    // stays in the Run key.
    const BYTE disabled[12] = {3};
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
                    L"Tarvolin", REG_BINARY, disabled, sizeof disabled);
    EXPECT_EQ(launch.state(), (LaunchState{.on = false, .minimized = true}));
    // Switching on again has to overcome the disabled mark too, or the state would still read as
    // off.
    EXPECT_EQ(launch.set(true, false), (LaunchState{.on = true, .minimized = false}));
    // The call asks for a start that is not minimized, yet the state reads minimized: that is what
    // it gives once no command is left.
    EXPECT_EQ(launch.set(false, false), (LaunchState{.on = false, .minimized = true}));
    EXPECT_EQ(autostart.command(), "");
}

TEST(WindowTheme, FollowsTheColourModeForApps)
{
    WindowsRegistry registry;
    const RegistryPlace light{RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                              "AppsUseLightTheme"};
    HWND window = CreateWindowExW(0, L"STATIC", L"theme", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    registry.deleteValue(light);
    // Without the value there is no answer at all, which is kept apart from false, the answer for
    // light.
    EXPECT_EQ(applyTheme(window, registry), std::nullopt);
    registry.writeDword(light, 0);
    // The result says whether the theme is dark, so it is the reverse of the stored value: 0 gives
    // true and 1 gives false.
    EXPECT_EQ(applyTheme(window, registry), true);
    registry.writeDword(light, 1);
    EXPECT_EQ(applyTheme(window, registry), false);
    registry.deleteValue(light);
    DestroyWindow(window);
}

TEST(CoreAudio, ReportsTheCaptureEndpointOfTheNullDevice)
{
    CoreAudioSystem system(nullptr);
    const MicReportOutcome outcome = runMicReport(system, "", false);
    ASSERT_EQ(outcome.failure, kOk);
    SCOPED_TRACE(outcome.report);
    // Finding the text with rfind() from position 0 can match only at the start, so this checks a
    // prefix.
    EXPECT_EQ(outcome.report.rfind("Windows build ", 0), 0u);
    EXPECT_NE(outcome.report.find("\nConsent machine/user/desktop="), std::string::npos);
    // With an empty target the one active input carries all three marks: default, communications
    // and target.
    EXPECT_NE(outcome.report.find("\nActive inputs=1\n[default] [communications] [target] "), std::string::npos);
    EXPECT_NE(outcome.report.find(" IsFormatSupported=0x0 WASAPI probe Initialize=0x0"), std::string::npos);
    EXPECT_EQ(outcome.report.find("Target not found"), std::string::npos);
}

TEST(CoreAudio, ACaptureProbeCountsFramesForTwoSeconds)
{
    CoreAudioSystem system(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const MicReportOutcome outcome = runMicReport(system, "default", true);
    // Shows that the probe really waited and did not return early; there is no upper bound.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
    SCOPED_TRACE(outcome.report);
    // The number after "frames=" is left open, since only the three successful calls before it are
    // checked.
    EXPECT_NE(outcome.report.find(" GetService=0x0 Start=0x0 Stop=0x0 frames="), std::string::npos);
}

TEST(CoreAudio, NamesTheDefaultInput)
{
    // defaultInputName() is called with COM already set up on this thread, while the report tests
    // above call runMicReport() without doing so.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    CoreAudioSystem system(nullptr);
    EXPECT_FALSE(system.defaultInputName().empty());
    CoUninitialize();
}

TEST(Processes, TheScanFindsThisTestProcess)
{
    ToolhelpProcesses processes;
    WindowsGameFiles files;
    GameScanner scanner(processes, files);
    // The scan reports names in lower case, so the expected name is lowered as well. Without a
    // backslash, npos + 1 would wrap to 0 and keep the whole path.
    const std::string exe = lowerAscii(ownExecutable().substr(ownExecutable().rfind('\\') + 1));
    const std::vector<GameEntry> found = scanner.scan({exe});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].exe, exe);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Start times are milliseconds since the Unix epoch. The process must have started within the
    // last ten minutes, so a test run longer than that before this point would fail here.
    EXPECT_GT(found[0].started, now - 10 * 60 * 1000);
    EXPECT_LE(found[0].started, now + 1000);
    EXPECT_EQ(processes.imagePath(GetCurrentProcessId()), ownExecutable());
}

TEST(Processes, FilesAreFoundAndReadOnceEach)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name is added directly. The process id
    // keeps runs at the same time out of each other's folder.
    const std::string folder = utf8FromWide(temp) + "tarvolin-files-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(wideFromUtf8(folder).c_str(), nullptr);
    std::ofstream(wideFromUtf8(folder + "\\goggame-1.info").c_str()) << "{\"gameId\": \"1207\"}";
    // A folder whose name fits the pattern: find() must list it too, but marked as a folder.
    CreateDirectoryW(wideFromUtf8(folder + "\\goggame-2.info").c_str(), nullptr);
    WindowsGameFiles files;
    std::vector<FoundFile> found = files.find(folder + "\\goggame-*.info");
    ASSERT_EQ(found.size(), 2u);
    // Sorted by name, so that the checks don't depend on the order in which the system lists the
    // entries.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_FALSE(found[0].isFolder);
    EXPECT_TRUE(found[1].isFolder);
    // The limit cuts the content after seven bytes, unlike the registry's readText(), which gives
    // nothing for a value that is too long.
    EXPECT_EQ(files.read(folder + "\\goggame-1.info", 7), "{\"gameI");
    EXPECT_EQ(files.read(folder + "\\absent.info", 7), std::nullopt);
    // No store id comes out here, although goggame-1.info holds a gameId: a second entry, the
    // folder, matches the pattern as well.
    EXPECT_EQ(storeIdOf(folder + "\\game.exe", files), StoreRef{});
    // RemoveDirectoryW removes only empty folders, so the contents go first.
    DeleteFileW(wideFromUtf8(folder + "\\goggame-1.info").c_str());
    RemoveDirectoryW(wideFromUtf8(folder + "\\goggame-2.info").c_str());
    RemoveDirectoryW(wideFromUtf8(folder).c_str());
    EXPECT_TRUE(files.isLocalFixedDrive("C:\\windows\\notepad.exe"));
    EXPECT_FALSE(files.isLocalFixedDrive("\\\\server\\share\\game.exe"));
}

using ProbeCreate = HRESULT (*)(const CLSID *, const IID *, void **);

TEST(EchoDsp, ThePatchedLibraryIsRefusedTheDspAlone)
{
    std::wstring path = wideFromUtf8(TARVOLIN_REFUSAL_PROBE);
    // LoadLibraryW wants backslashes, while the path from the build may have forward slashes.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    HMODULE library = LoadLibraryW(path.c_str());
    ASSERT_NE(library, nullptr) << TARVOLIN_REFUSAL_PROBE;
    const auto create = reinterpret_cast<ProbeCreate>(reinterpret_cast<void *>(GetProcAddress(library, "probeCreate")));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const CLSID enumeratorClass = __uuidof(MMDeviceEnumerator);
    const IID enumeratorInterface = __uuidof(IMMDeviceEnumerator);
    const auto createsEnumerator = [&] {
        void *object = nullptr;
        const HRESULT result = create(&enumeratorClass, &enumeratorInterface, &object);
        if (object)
            static_cast<IUnknown *>(object)->Release();
        // Success needs both a good result and an object, so a call that claims success but hands
        // out nothing counts as a failure.
        return SUCCEEDED(result) && object;
    };
    // Shows that the library can create COM objects before it is patched, so that the refusal
    // below can be put down to the patch.
    EXPECT_TRUE(createsEnumerator());
    EXPECT_FALSE(echoDspRefused());
    EXPECT_FALSE(refuseEchoDsp(GetModuleHandleW(L"kernel32.dll")));
    ASSERT_TRUE(refuseEchoDsp(library));
    EXPECT_TRUE(echoDspRefused());
    // Starts as a non-null value so that the check below proves the refused call cleared it.
    void *dsp = reinterpret_cast<void *>(1);
    EXPECT_EQ(create(&kVoiceCaptureDsp, &IID_IUnknown, &dsp), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(dsp, nullptr);
    // A null output pointer must be refused as well, without being written through.
    EXPECT_EQ(create(&kVoiceCaptureDsp, &IID_IUnknown, nullptr), REGDB_E_CLASSNOTREG);
    // Other classes must still get through the patched library, or it would lose its audio devices
    // along with the DSP.
    EXPECT_TRUE(createsEnumerator());
    CoUninitialize();
}

class SingleInstanceTest : public testing::Test
{
protected:
    // The exit code of this program started again from `path` as a later start.
    static DWORD startAgain(const std::wstring &path)
    {
        // CreateProcessW may write into the command line, so it gets a buffer of its own. The
        // quotes keep a path with spaces as one argument.
        std::wstring command = L"\"" + path + L"\" --second-instance";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return 100;
        // The window's messages keep coming while the later start looks for it.
        DWORD code = 101;
        // The result is WAIT_OBJECT_0 + 1 for a message and WAIT_OBJECT_0 once the process ends.
        // The ten seconds start anew after each message.
        while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG message;
            // The queue is emptied each time, because the wait above wakes only for new messages,
            // not for ones already seen and left there.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
        // If the wait timed out, the process still runs and the code is STILL_ACTIVE (259), which
        // no test expects; 101 remains only when this call fails.
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }
};

TEST_F(SingleInstanceTest, ALaterStartOfThePathEndsAndShowsTheFirstWindow)
{
    // Makes this process the first copy, so it has to come before any startAgain().
    ASSERT_FALSE(activateRunningInstance(kTestWindowClass));
    // Before the first copy has a window, a later start still ends.
    const std::wstring self = wideFromUtf8(ownExecutable());
    EXPECT_EQ(startAgain(self), 0u);

    WNDCLASSW type = {};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = kTestWindowClass;
    ASSERT_NE(RegisterClassW(&type), 0);
    HWND window = CreateWindowExW(0, kTestWindowClass, L"first", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  type.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // Shown minimized so that the later start has something to do: it must restore the window, as
    // IsIconic() checks below.
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(startAgain(self), 0u);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));

    // The same program at another path is another program.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring copy = std::wstring(temp) + L"tarvolin-instance-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    ASSERT_TRUE(CopyFileW(self.c_str(), copy.c_str(), FALSE));
    // main() exits with 3 when it finds no first copy. The window of the shared class is still
    // open here, so the class name alone must not count as a match.
    EXPECT_EQ(startAgain(copy), 3u);
    DeleteFileW(copy.c_str());
    // A window class can't be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassW(kTestWindowClass, type.hInstance);
}

} // namespace
} // namespace tarvolin::host
