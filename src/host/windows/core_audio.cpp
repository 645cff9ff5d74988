/*
 * Carries out the audio interfaces with Windows Core Audio and COM, passing HRESULT values through
 * as result codes. CoreAudioSystem hands a worker its endpoints; count() lists the devices, item()
 * keeps each one, and activate() turns a kept device into a client that owns its own interfaces.
 * Com releases every interface when its holder goes, so all holders must be gone before the thread
 * calls leaveWorkerThread(). Texts and formats that COM allocates are copied or kept, then freed
 * with CoTaskMemFree.
 */
#include "host/windows/core_audio.h"

#include "host/windows/wide_text.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <shellapi.h>

#include <utility>
#include <vector>

namespace tarvolin::host {

namespace {

// The endpoint's friendly name, as its property store holds it.
constexpr PROPERTYKEY kFriendlyName = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};
constexpr REFERENCE_TIME kProbeBuffer = 1'000'000;   // 100 ms in units of 100 ns
constexpr WORD kExtensibleFormat = 0xFFFE;
constexpr WORD kExtensibleExtra = 22;

// Holds one COM interface and releases it.
template<typename T>
class Com
{
public:
    Com() = default;
    ~Com() { reset(); }
    // Two holders of one pointer would release it twice, so ownership can only be moved, which
    // leaves the source empty.
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    Com(Com &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

    T *operator->() const { return m_object; }
    T *get() const { return m_object; }
    // Releases what is held before handing out the address, because the call that fills it
    // overwrites the pointer and the old interface would leak.
    T **out()
    {
        reset();
        return &m_object;
    }
    void **outVoid() { return reinterpret_cast<void **>(out()); }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void reset()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

    T *m_object = nullptr;
};

HRESULT createEnumerator(Com<IMMDeviceEnumerator> &enumerator)
{
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                            enumerator.outVoid());
}

std::string friendlyNameOf(IMMDevice *device)
{
    Com<IPropertyStore> store;
    if (FAILED(device->OpenPropertyStore(STGM_READ, store.out())))
        return {};
    PROPVARIANT value;
    PropVariantInit(&value);
    std::string name;
    // The value is a union, so the string member may be read only when the type says it holds one.
    // The name is copied before the clear below frees it.
    if (SUCCEEDED(store->GetValue(kFriendlyName, &value)) && value.vt == VT_LPWSTR && value.pwszVal)
        name = utf8FromWide(value.pwszVal);
    PropVariantClear(&value);
    return name;
}

std::string idOf(IMMDevice *device)
{
    LPWSTR id = nullptr;
    // Accepts a null device and answers with an empty id, which the report treats as no id.
    if (!device || FAILED(device->GetId(&id)) || !id)
        return {};
    std::string text = utf8FromWide(id);
    CoTaskMemFree(id);
    return text;
}

// mixFormat() must succeed before isFormatSupported() and initialize(), which pass on the stored
// format, and captureService() before packets are taken, since it fills m_capture.
class CoreAudioClient : public AudioClient
{
public:
    explicit CoreAudioClient(Com<IAudioClient> client) : m_client(std::move(client)) {}
    ~CoreAudioClient() override { CoTaskMemFree(m_mix); }

    ResultCode mixFormat(MixFormat &format) override
    {
        // Cleared before the call, so that if it fails the destructor does not free the old format
        // a second time.
        CoTaskMemFree(std::exchange(m_mix, nullptr));
        const HRESULT result = m_client->GetMixFormat(&m_mix);
        // A success without a format becomes a failure, so callers never read through a null
        // pointer.
        if (FAILED(result) || !m_mix)
            return FAILED(result) ? result : E_POINTER;
        format.channels = m_mix->nChannels;
        format.sampleRate = m_mix->nSamplesPerSec;
        format.bitsPerSample = m_mix->wBitsPerSample;
        format.formatCode = m_mix->wFormatTag;
        // The extensible tag only says that the real code is in the subformat, for example 3 for
        // floating-point samples. The size check makes sure those extra fields are present before
        // they are read.
        if (m_mix->wFormatTag == kExtensibleFormat && m_mix->cbSize >= kExtensibleExtra)
            format.formatCode = reinterpret_cast<const WAVEFORMATEXTENSIBLE *>(m_mix)->SubFormat.Data1;
        return result;
    }
    ResultCode isFormatSupported() override
    {
        WAVEFORMATEX *closest = nullptr;
        const HRESULT result = m_client->IsFormatSupported(AUDCLNT_SHAREMODE_SHARED, m_mix, &closest);
        // The system may suggest a close format along with its answer; it is not used but must be
        // freed, and freeing null does nothing.
        CoTaskMemFree(closest);
        return result;
    }
    ResultCode initialize() override
    {
        // Shared mode takes a period of 0. No event flag is set, so the capture test has to poll,
        // and its 5 ms wait is short against this 100 ms buffer.
        return m_client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, kProbeBuffer, 0, m_mix, nullptr);
    }
    ResultCode captureService() override
    {
        return m_client->GetService(__uuidof(IAudioCaptureClient), m_capture.outVoid());
    }
    ResultCode start() override { return m_client->Start(); }
    ResultCode nextPacket(CapturePacket &packet) override
    {
        BYTE *data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        const HRESULT result = m_capture->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
        // The sample pointer is dropped on purpose of counting only: frames and flags are all that
        // leaves. They stay zero if the call does not set them.
        packet = {frames, flags};
        return result;
    }
    ResultCode releasePacket(std::uint32_t frames) override { return m_capture->ReleaseBuffer(frames); }
    ResultCode stop() override { return m_client->Stop(); }

private:
    Com<IAudioClient> m_client;
    Com<IAudioCaptureClient> m_capture;
    WAVEFORMATEX *m_mix = nullptr;
};

class CoreAudioEndpoints : public AudioEndpoints
{
public:
    ResultCode count(std::uint32_t &count) override
    {
        HRESULT result = createEnumerator(m_enumerator);
        // Each step runs only if the one before succeeded, so the first failure is the code
        // returned and the count is then 0.
        if (SUCCEEDED(result))
            result = m_enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, m_collection.out());
        UINT listed = 0;
        if (SUCCEEDED(result))
            result = m_collection->GetCount(&listed);
        count = SUCCEEDED(result) ? listed : 0;
        // Clearing first releases the devices of an earlier listing; resizing alone would keep
        // them under the new indexes.
        m_devices.clear();
        m_devices.resize(count);
        return result;
    }
    // `index` must be below the count from count(), as it is used on m_devices unchecked. The
    // device stays there for a later activate().
    ResultCode item(std::uint32_t index, EndpointInfo &info) override
    {
        const HRESULT result = m_collection->Item(index, m_devices[index].out());
        if (FAILED(result))
            return result;
        info = {idOf(m_devices[index].get()), friendlyNameOf(m_devices[index].get())};
        return result;
    }
    ResultCode activate(std::uint32_t index, std::unique_ptr<AudioClient> &client) override
    {
        Com<IAudioClient> activated;
        const HRESULT result = m_devices[index]->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                                          activated.outVoid());
        // `client` is set only on success and then owns the interface.
        if (SUCCEEDED(result))
            client = std::make_unique<CoreAudioClient>(std::move(activated));
        return result;
    }
    // Uses the enumerator that count() created, so it may be called only after count() succeeded.
    std::string defaultId(EndpointRole role) override
    {
        Com<IMMDevice> device;
        if (FAILED(m_enumerator->GetDefaultAudioEndpoint(eCapture, role == EndpointRole::Console ? eConsole
                                                                                                  : eCommunications,
                                                         device.out())))
            return {};
        return idOf(device.get());
    }

private:
    Com<IMMDeviceEnumerator> m_enumerator;
    Com<IMMDeviceCollection> m_collection;
    std::vector<Com<IMMDevice>> m_devices;
};

} // namespace

CoreAudioSystem::CoreAudioSystem(HWND owner) : m_owner(owner) {}

bool CoreAudioSystem::openSoundPanel()
{
    // Sized by asking first: a system folder of any length opens the panel.
    const UINT needed = GetSystemDirectoryW(nullptr, 0);
    if (needed == 0)
        return false;
    std::wstring folder(needed, L'\0');
    // The first call counts the terminating null and this one does not: for "C:\Windows\system32"
    // they give 20 and 19. A length not below `needed` means the folder did not fit.
    const UINT length = GetSystemDirectoryW(folder.data(), needed);
    if (length == 0 || length >= needed)
        return false;
    // Drops the null, which would otherwise sit in the middle of the path built next and cut it
    // short.
    folder.resize(length);
    const std::wstring control = folder + L"\\control.exe";
    const HINSTANCE started =
        ShellExecuteW(m_owner, L"open", control.c_str(), L"mmsys.cpl,,3", folder.c_str(), SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32 in the form of a handle; it is not a real
    // handle to close.
    return reinterpret_cast<INT_PTR>(started) > 32;
}

std::string CoreAudioSystem::defaultInputName()
{
    Com<IMMDeviceEnumerator> enumerator;
    Com<IMMDevice> device;
    // The order matters: the enumerator is used only if it was created. The calling thread must
    // already have COM initialised.
    if (FAILED(createEnumerator(enumerator)) ||
        FAILED(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, device.out())))
        return {};
    return friendlyNameOf(device.get());
}

ResultCode CoreAudioSystem::enterWorkerThread()
{
    // A thread already initialised in this mode gives S_FALSE, which is a success and still needs
    // its own CoUninitialize. After a failure there must be none, and runMicReport() returns
    // before it.
    return CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

void CoreAudioSystem::leaveWorkerThread()
{
    CoUninitialize();
}

std::unique_ptr<AudioEndpoints> CoreAudioSystem::endpoints()
{
    // No COM call is made yet; the enumerator is created by count() on the thread that uses it.
    return std::make_unique<CoreAudioEndpoints>();
}

std::uint64_t CoreAudioSystem::SystemClock::nowMs()
{
    // Counts from system start, so a change of the wall clock does not stretch or shorten the
    // capture test.
    return GetTickCount64();
}

void CoreAudioSystem::SystemClock::sleepMs(std::uint32_t ms)
{
    Sleep(ms);
}

} // namespace tarvolin::host
