// The root view in the states of a start before anyone is signed in.
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "api/detach.h"
#include "app/tarvolin_app.h"
#include "platform/memory_secure_store.h"
#include "state/session/session.h"

namespace tarvolin {

namespace {

std::unique_ptr<QWidget> rootView(SnapshotScene &scene)
{
    return std::make_unique<TarvolinApp>(scene.session(), scene.preferences(), scene.desktop());
}

// The session is still restoring.
const SnapshotScreen skeleton("root-skeleton", rootView);

// The root view once the session's restore has ended.
std::unique_ptr<QWidget> restored(SnapshotScene &scene)
{
    auto view = rootView(scene);
    detach(scene.session().restore(), QStringLiteral("snapshot: restore"));
    if (!SnapshotScene::settle([&] { return !scene.session().busy(); }))
        qWarning("snapshot: the restore did not end");
    return view;
}

// No token is stored.
const SnapshotScreen signIn("root-sign-in", restored);

// A token is stored and the server does not answer.
const SnapshotScreen offline("root-offline", [](SnapshotScene &scene) {
    detach(scene.store().write(Session::kTokenKey, QStringLiteral("snapshot")),
           QStringLiteral("snapshot: store the token"));
    return restored(scene);
});

} // namespace

} // namespace tarvolin
