// One handle that the media client's library gave us: dropped in the library when this goes.
#pragma once

#include <cstdint>

namespace tarvolin {

class FfiHandle
{
public:
    FfiHandle() = default;
    explicit FfiHandle(std::uint64_t id);
    FfiHandle(FfiHandle &&other) noexcept;
    FfiHandle &operator=(FfiHandle &&other) noexcept;
    FfiHandle(const FfiHandle &) = delete;
    FfiHandle &operator=(const FfiHandle &) = delete;
    ~FfiHandle();

    std::uint64_t id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }
    void reset();
    // Lets go of the handle without dropping it, for one that the library drops itself.
    void release();

    // Handles held now, and drops the library did not know: both 0 when all is well.
    static int live();
    static int unknownDrops();

private:
    std::uint64_t m_id = 0;
};

} // namespace tarvolin
