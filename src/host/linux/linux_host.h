// The host's channels on this system, made in the host's order (microphone, games, keys, startup,
// denoise) and kept until the program ends. The microphone channel answers nothing here: the
// system has no such diagnostics, and the app leaves out what needs them.
#pragma once

#include "host/channels/denoise_channel.h"
#include "host/channels/games_channel.h"
#include "host/channels/keys_channel.h"
#include "host/channels/mic_channel.h"
#include "host/channels/startup_channel.h"
#include "host/linux/proc_processes.h"
#include "host/linux/xinput_keys.h"
#include "host/linux/xdg_autostart.h"

namespace tarvolin::host {

class LinuxHost
{
public:
    // The messengers outlive the host: `messenger` carries the app's calls, `app` the host's
    // calls to the app. `executablePath` is the program's full path.
    LinuxHost(Messenger &messenger, Messenger &app, const std::string &executablePath);

private:
    MicChannel m_mic;
    ProcProcesses m_processes;
    PosixGameFiles m_files;
    GameScanner m_scanner;
    GamesChannel m_games;
    XinputKeys m_keyboard;
    KeysChannel m_keys;
    XdgAutostart m_autostart;
    LaunchAtSignIn m_launch;
    StartupChannel m_startup;
    DenoiseChannel m_denoise;
};

} // namespace tarvolin::host
