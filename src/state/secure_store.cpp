/*
 * Gives SecureStore its defaulted destructor in a single translation unit.
 */
#include "state/secure_store.h"

SecureStore::~SecureStore() = default;
