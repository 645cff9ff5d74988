/*
 * Ties each non-zero id to one owner and keeps a count of those held. A move zeroes its source and
 * leaves the count alone; dropping or releasing lowers it once, and a second call finds 0 and does
 * nothing.
 */
#include "voice/ffi/ffi_handle.h"

#include "voice/ffi/ffi_library.h"

#include <atomic>
#include <utility>

namespace tarvolin {

namespace {

std::atomic<int> g_live{0};
std::atomic<int> g_unknownDrops{0};

} // namespace

FfiHandle::FfiHandle(std::uint64_t id) : m_id(id)
{
    if (m_id)
        ++g_live;
}

FfiHandle::FfiHandle(FfiHandle &&other) noexcept : m_id(std::exchange(other.m_id, 0)) {}

FfiHandle &FfiHandle::operator=(FfiHandle &&other) noexcept
{
    if (this != &other) {
        // The handle held so far is dropped before the new id overwrites it.
        reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

FfiHandle::~FfiHandle()
{
    reset();
}

void FfiHandle::reset()
{
    if (!m_id)
        return;
    // A handle exists only once the library was loaded, so this never loads it.
    if (!ffi_library::entryPoints().dropHandle(std::exchange(m_id, 0)))
        ++g_unknownDrops;
    --g_live;
}

void FfiHandle::release()
{
    if (std::exchange(m_id, 0))
        --g_live;
}

int FfiHandle::live()
{
    return g_live;
}

int FfiHandle::unknownDrops()
{
    return g_unknownDrops;
}

} // namespace tarvolin
