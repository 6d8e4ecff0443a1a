/* The entry points a native extension exports (a shared library named after its id,
 * "<id>.so", in the application's extensions folder). C-compatible so an extension may
 * be written in any language.
 *
 * reel_extension_call: `function` is the function's name; `args`/`argsLen` is a CBOR
 * array of the call's arguments. On success returns 0 and sets `*out`/`*outLen` to one
 * CBOR value, the answer (a null answer may leave *out null). On failure returns non-zero
 * and may set `*out` to a CBOR text with the reason. Buffers set in `*out` are allocated
 * by the extension and handed back to reel_extension_free.
 *
 * reel_extension_abi (optional): returns REEL_EXTENSION_ABI_VERSION of the headers it was
 * built with; a library reporting another version is not opened. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#define REEL_EXTENSION_ABI_VERSION 1

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*reel_extension_call_fn)(const char* function, const uint8_t* args, size_t argsLen,
                                      uint8_t** out, size_t* outLen);
typedef void (*reel_extension_free_fn)(uint8_t* buffer);
typedef int (*reel_extension_abi_fn)(void);

/* What an extension defines (the engine finds them with dlsym, it never links them). */
int reel_extension_call(const char* function, const uint8_t* args, size_t argsLen, uint8_t** out,
                        size_t* outLen);
void reel_extension_free(uint8_t* buffer);
int reel_extension_abi(void);

#ifdef __cplusplus
}
#endif
