// A screen the snapshot tool can render. Each file of screens defines one static SnapshotScreen
// per screen, which registers itself under its name.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tarvolin {

class SnapshotScene;

class SnapshotScreen
{
public:
    // Makes the screen in the scene, ready to be drawn once it is shown and laid out.
    using Make = std::function<std::unique_ptr<QWidget>(SnapshotScene &)>;

    SnapshotScreen(const char *name, Make make);
    SnapshotScreen(const SnapshotScreen &) = delete;
    SnapshotScreen &operator=(const SnapshotScreen &) = delete;

    // Every registered screen, in the order of registration.
    static const std::vector<const SnapshotScreen *> &all();

    const char *name() const { return m_name; }
    std::unique_ptr<QWidget> make(SnapshotScene &scene) const { return m_make(scene); }

private:
    static std::vector<const SnapshotScreen *> &registered();

    const char *m_name;
    Make m_make;
};

} // namespace tarvolin
