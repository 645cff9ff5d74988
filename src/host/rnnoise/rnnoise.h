/* RNNoise with its built-in model: one state per stream of 48 kHz mono frames of
 * RNNOISE_FRAME_SIZE samples in the 16-bit range. A state is used by one thread at a time. */
#ifndef TARVOLIN_RNNOISE_H
#define TARVOLIN_RNNOISE_H

#ifdef __cplusplus
extern "C" {
#endif

#define RNNOISE_FRAME_SIZE 480

typedef struct DenoiseState DenoiseState;
typedef struct RNNModel RNNModel;

/* A new state on the built-in model (`model` must be null), with every buffer it will use
 * allocated here; null when memory runs out or a model is given. */
DenoiseState *rnnoise_create(RNNModel *model);
void rnnoise_destroy(DenoiseState *state);
/* Denoises one frame from `in` into `out` (which may be `in`) and answers the frame's voice
 * probability, from 0 to 1. Allocates nothing. */
float rnnoise_process_frame(DenoiseState *state, float *out, const float *in);

#ifdef __cplusplus
}
#endif

#endif
