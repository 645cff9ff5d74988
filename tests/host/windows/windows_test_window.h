// The window class the single-instance test's first copy shows its window with.
#pragma once

namespace tarvolin::host {

inline constexpr const wchar_t *kTestWindowClass = L"TarvolinHostTestWindow";

} // namespace tarvolin::host
