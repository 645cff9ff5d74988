// The installer check and start on Windows: the system's trust verification of the embedded
// signature, then the signer pinned to our publisher, then a detached start while the verified
// file is still held against writes. Built only for Windows.
#include "platform/installer_launcher.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QScopeGuard>

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdio>
#include <string>

#pragma comment(lib, "wintrust")
#pragma comment(lib, "crypt32")

// The deployment names the publisher whose signature it trusts; without one nothing is started.
#ifndef TARVOLIN_PUBLISHER
#define TARVOLIN_PUBLISHER ""
#endif

namespace tarvolin {

namespace {

// Pads the code to eight hex digits, so 5 becomes 0x00000005; those ten characters and the
// terminator fit the buffer.
std::string hex(unsigned long code)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08lx", code);
    return text;
}

// Reads the first signer's own certificate, index 0 of its chain, from the state that
// WinVerifyTrust keeps, so it must run before that state is closed. An empty result means no
// signer was found; it cannot match, since start() refuses an empty publisher.
QString signerOf(HANDLE state)
{
    CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR *signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT *certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert)
        return {};
    wchar_t name[512] = {};
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
    return QString::fromWCharArray(name);
}

class WindowsInstallerLauncher : public InstallerLauncher
{
public:
    explicit WindowsInstallerLauncher(QString publisher) : m_publisher(std::move(publisher)) {}

    // Throws InstallerError at the first step that fails. A normal return means the process was
    // created, not that the installer has finished.
    void start(const QString &path, const QStringList &arguments) override
    {
        if (m_publisher.isEmpty())
            throw InstallerError("no publisher is configured; nothing was started");
        const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
        // Reads only are shared from here to the start: what runs is what was checked.
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw InstallerError("cannot open the installer: " + hex(GetLastError()));
        const auto closeFile = qScopeGuard([handle] { CloseHandle(handle); });

        WINTRUST_FILE_INFO info = {};
        info.cbStruct = sizeof info;
        info.pcwszFilePath = file.c_str();
        // With the open handle given, the check reads the file held above instead of opening the
        // path anew.
        info.hFile = handle;
        WINTRUST_DATA trust = {};
        trust.cbStruct = sizeof trust;
        trust.dwUIChoice = WTD_UI_NONE;
        trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
        trust.dwUnionChoice = WTD_CHOICE_FILE;
        trust.pFile = &info;
        // VERIFY leaves the provider's state open for signerOf(); a second call with CLOSE has to
        // release it.
        trust.dwStateAction = WTD_STATEACTION_VERIFY;
        trust.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN;
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
        // Runs on every way out, a failed verdict included, and before closeFile, since guards are
        // destroyed in reverse order.
        const auto closeTrust = qScopeGuard([&trust, &action] {
            trust.dwStateAction = WTD_STATEACTION_CLOSE;
            WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
        });
        if (verdict != ERROR_SUCCESS)
            throw InstallerError("the installer's signature does not hold: " + hex(static_cast<unsigned long>(verdict)));
        if (signerOf(trust.hWVTStateData) != m_publisher)
            throw InstallerError("the installer is signed by another publisher");

        // The quotes keep a path with spaces in one piece as the program's first argument. The
        // other arguments follow as given, so one that needs quotes must bring them.
        std::wstring command = L"\"" + file + L"\"";
        for (const QString &argument : arguments)
            command += L" " + argument.toStdWString();
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, hence the string's own mutable buffer.
        if (!CreateProcessW(file.c_str(), command.data(), nullptr, nullptr, FALSE,
                            DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
            throw InstallerError("cannot start the installer: " + hex(GetLastError()));
        // Closing these handles only drops our references; the new process runs on.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

private:
    QString m_publisher;
};

} // namespace

// The publisher is fixed at build time and compared exactly, case included, with the signer's
// name.
std::unique_ptr<InstallerLauncher> InstallerLauncher::platform()
{
    return std::make_unique<WindowsInstallerLauncher>(QStringLiteral(TARVOLIN_PUBLISHER));
}

} // namespace tarvolin

#endif
