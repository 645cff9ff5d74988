// Bars the Windows voice-capture DSP, which carries Windows' own echo cancellation, inside the
// media client's library: its import of ole32!CoCreateInstance is pointed at a function that
// refuses that one class and passes every other creation on. The loader of the library calls it
// once the library is loaded, before any capture starts.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace tarvolin::host {

// True once a library's import was replaced (then at once, also for another library); false when
// the library imports no CoCreateInstance by name or its slot cannot be written.
bool refuseEchoDsp(HMODULE library);

// Whether the refusal is in place.
bool echoDspRefused();

// The class refused.
inline constexpr CLSID kVoiceCaptureDsp = {0x745057C7, 0xF353, 0x4F2D, {0xA7, 0xEE, 0x58, 0x43, 0x44, 0x77, 0x73, 0x0E}};

} // namespace tarvolin::host
