// Stand-in for the bcryptprimitives.dll that wine lacks, for the Windows smoke test only: the
// media client's runtime takes its random bytes from ProcessPrng.
#include <windows.h>
#include <bcrypt.h>

namespace tarvolin {

extern "C" __declspec(dllexport) BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T size)
{
    return BCryptGenRandom(nullptr, data, ULONG(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

} // namespace tarvolin
