/* A caller that leaves main with an engine instance still open, as a program on an error path
 * does: "idle" opens a silent instance, "pulling" a caller-pull instance whose worker waits for
 * the next buffer, "speaking" a wave instance whose worker is still speaking. It prints a line to a buffered stdout, which must reach the reader whole when
 * the process exits. Run by the library interface tests. */
#include <stdio.h>
#include <string.h>

#include "engine/runtime/tts.h"

enum { kPullBytes = 4000 };

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    TtsHandle handle = 0;
    if (strcmp(argv[1], "idle") == 0) {
        if (tts_Open(TTS_DEVICE_NONE, 0, &handle) != TTS_OK) return 3;
    } else if (strcmp(argv[1], "pulling") == 0) {
        static unsigned char buffer[kPullBytes];
        uint32_t got = 0;
        if (tts_Open(TTS_DEVICE_PULL, 0, &handle) != TTS_OK) return 3;
        if (tts_Speak(handle, "Hello there, this text is still being spoken at exit.") != TTS_OK) return 4;
        if (tts_GetData(handle, buffer, kPullBytes, &got, NULL) != TTS_OK || got != kPullBytes) return 5;
    } else if (strcmp(argv[1], "speaking") == 0) {
        if (tts_Open(TTS_DEVICE_DEFAULT, 0, &handle) != TTS_OK) return 3;
        if (tts_Speak(handle, "Hello there, this text is still being spoken at exit.") != TTS_OK) return 4;
    } else {
        return 2;
    }
    printf("left main with instance %u open\n", (unsigned)handle);
    return 0;
}
