// Linked into a bare window to load the app library and every library it needs without running
// any of it: that window's first frame, beside the bare one, is what loading the libraries costs.
#include "app/app_main.h"

namespace tarvolin {

// Held, never called: the reference alone makes the app library one the program needs.
extern QCoro::Task<> (*const heldEntry)(app::Host);
QCoro::Task<> (*const heldEntry)(app::Host) = &app::main;

} // namespace tarvolin
