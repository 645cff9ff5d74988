// The C entry points over RNNoise's WebAssembly build translated to C: each state is an instance
// of the module with its own linear memory, in which its frame buffer is allocated once.
#include "rnnoise.h"

#include "rnnoise_wasm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// What the module imports from its host, both used by its C library.
struct Z_a_instance_t
{
    Z_rnnoise_instance_t *module;
};

struct DenoiseState
{
    Z_a_instance_t host;
    Z_rnnoise_instance_t module;
    u32 state = 0;
    u32 frame = 0;   // RNNOISE_FRAME_SIZE floats in the module's memory
};

namespace {

constexpr u32 kPageBytes = 65536;
constexpr u32 kFrameBytes = RNNOISE_FRAME_SIZE * sizeof(float);

float *frameIn(DenoiseState *state)
{
    return reinterpret_cast<float *>(state->module.w2c_c.data + state->frame);
}

} // namespace

extern "C" {

// The runtime's traps (an access outside the module's memory, an unreachable instruction) are
// faults of the module: the process ends rather than goes on with a broken state.
void tarvolinRnnoiseTrap(wasm_rt_trap_t code);
void tarvolinRnnoiseTrap(wasm_rt_trap_t code)
{
    std::fprintf(stderr, "rnnoise: trap %d\n", int(code));
    std::abort();
}

// emscripten_resize_heap: grows the memory to hold `requested` bytes; 1 when it did.
u32 Z_aZ_a(Z_a_instance_t *host, u32 requested)
{
    wasm_rt_memory_t &memory = host->module->w2c_c;
    const u64 pages = (u64(requested) + kPageBytes - 1) / kPageBytes;
    if (pages <= memory.pages)
        return 1;
    return wasm_rt_grow_memory(&memory, u32(pages - memory.pages)) != u32(-1) ? 1 : 0;
}

// emscripten_memcpy_js: a copy inside the module's memory, checked against its bounds.
void Z_aZ_b(Z_a_instance_t *host, u32 destination, u32 source, u32 count)
{
    const wasm_rt_memory_t &memory = host->module->w2c_c;
    if (u64(destination) + count > memory.size || u64(source) + count > memory.size)
        tarvolinRnnoiseTrap(WASM_RT_TRAP_OOB);
    std::memmove(memory.data + destination, memory.data + source, count);
}

DenoiseState *rnnoise_create(RNNModel *model)
{
    if (model)
        return nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        wasm_rt_init();
        Z_rnnoise_init_module();
    });
    auto *state = new (std::nothrow) DenoiseState;
    if (!state)
        return nullptr;
    state->host.module = &state->module;
    Z_rnnoise_instantiate(&state->module, &state->host);
    Z_rnnoiseZ_d(&state->module);   // the C library's constructors
    state->state = Z_rnnoiseZ_h(&state->module, 0);
    state->frame = Z_rnnoiseZ_l(&state->module, kFrameBytes);
    if (!state->state || !state->frame) {
        rnnoise_destroy(state);
        return nullptr;
    }
    return state;
}

void rnnoise_destroy(DenoiseState *state)
{
    if (!state)
        return;
    Z_rnnoise_free(&state->module);
    delete state;
}

float rnnoise_process_frame(DenoiseState *state, float *out, const float *in)
{
    std::memcpy(frameIn(state), in, kFrameBytes);
    const float probability = Z_rnnoiseZ_k(&state->module, state->state, state->frame, state->frame);
    std::memcpy(out, frameIn(state), kFrameBytes);
    return probability;
}

} // extern "C"
