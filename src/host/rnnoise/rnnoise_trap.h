/* Declares the trap handler that wasm2c's runtime is built to call. */
#include "wasm-rt.h"
void tarvolinRnnoiseTrap(wasm_rt_trap_t code);
