/* Compiles the public interface header as C and calls the engine through it from C. */
#include "engine/runtime/tts.h"

#include <stddef.h>

/* Exercises the header's callback types, macros and a few calls from a C translation unit, giving
   1 when every step answers as expected and 0 at the first that does not. */
static void OnEnd(uintptr_t data) { (void)data; }
static void OnMarker(uintptr_t data, uint32_t marker) { (void)data; (void)marker; }
static void OnPull(TtsHandle handle, uint32_t bytes, uint32_t isLast) { (void)handle; (void)bytes; (void)isLast; }

int TtsHeaderCheckFromC(void);

int TtsHeaderCheckFromC(void) {
    /* These assignments make the compiler compare each function's signature with its callback
       type. */
    EndOfSpeechCallback end = OnEnd;
    IndexMarkerCallback marker = OnMarker;
    PullCallback pull = OnPull;
    TtsHandle handle = 0;
    uint16_t speed = 0;
    TtsStatus status;
    (void)end;
    (void)marker;
    (void)pull;
    status = tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(TTS_RATE_8000, TTS_FORMAT_MULAW), &handle);
    if (status != TTS_OK || handle == 0) return 0;
    if (tts_SetSpeed(handle, 99) != TTS_OK || tts_GetSpeed(handle, &speed) != TTS_OK || speed != 99) return 0;
    if (tts_Close(handle) != TTS_OK) return 0;
    /* The handle is already closed, so a second close must be refused. */
    return tts_Close(handle) == TTS_ERR_INVALID_HANDLE ? 1 : 0;
}
