#include "platform/secure_store.h"

SecureStore::~SecureStore() = default;
