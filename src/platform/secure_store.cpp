/*
 * Gives the store interface its one out-of-line virtual member, the destructor.
 */
#include "platform/secure_store.h"

namespace tarvolin {

SecureStore::~SecureStore() = default;

} // namespace tarvolin
