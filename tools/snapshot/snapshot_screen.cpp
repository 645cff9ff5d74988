#include "snapshot_screen.h"

namespace tarvolin {

SnapshotScreen::SnapshotScreen(const char *name, Make make) : m_name(name), m_make(std::move(make))
{
    registered().push_back(this);
}

const std::vector<const SnapshotScreen *> &SnapshotScreen::all()
{
    return registered();
}

std::vector<const SnapshotScreen *> &SnapshotScreen::registered()
{
    // Made on first use: registrations run while static objects are being made.
    static std::vector<const SnapshotScreen *> screens;
    return screens;
}

} // namespace tarvolin
