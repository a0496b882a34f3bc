/* The public interface of the speech engine library libsv_eng32.so: the 31 tts_ functions, the
 * attach and detach entry, their status codes, the codes given to tts_Open and the callback types.
 * Usable from C and C++. Every function returns a TtsStatus: 0 for success, a negative code below.
 */
#ifndef SV_ENGINE_TTS_H
#define SV_ENGINE_TTS_H

#include <stdint.h>

#define TTS_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Result of every tts_ function. */
typedef int16_t TtsStatus;

/* An opaque, non-zero id of an open engine instance; never reused within a process. */
typedef uint32_t TtsHandle;

/* The parent window given to tts_UserDic: a token the application has registered, or null. */
typedef void* TtsWindow;

/* Status codes. */
#define TTS_OK 0
#define TTS_ERR_INVALID_HANDLE (-1000)        /* "TTS Invalid Handle!" */
#define TTS_ERR_DEVICE_BUSY (-1001)           /* "Output Device Busy!" */
#define TTS_ERR_MAX_ENGINES (-1002)           /* "Max. No. of TTS Engines Opened!" */
#define TTS_ERR_WAVE_BUFFER_ALLOC (-1003)     /* "WaveOut Buffer allocation failed!" (never returned) */
#define TTS_ERR_WAVE_OPEN_FAILED (-1004)      /* "WaveOutOpen() failed!" */
#define TTS_ERR_INVALID_SAMPLE_RATE (-1005)   /* "Invalid Sample Rate!" */
#define TTS_ERR_INVALID_SAMPLE_FORMAT (-1006) /* "Invalid Sample Format!" */
#define TTS_ERR_WAVE_OUT_PROBLEM (-1007)      /* "Wave out problem!" (never returned) */
#define TTS_ERR_INVALID_FILE_HANDLE (-1008)   /* "Invalid file handle!": tts_SaveFile's descriptor */
#define TTS_ERR_INVALID_HEADER_FORMAT (-1009) /* "Invalid header format!" */
#define TTS_ERR_WRITE (-1010)                 /* "Write error!" */
#define TTS_ERR_INVALID_SETTING (-1011)       /* "Invalid setting!" */
#define TTS_ERR_INVALID_CALLBACK_TYPE (-1012) /* "Invalid callback type!" */
#define TTS_ERR_INVALID_PARAMETER (-1013)     /* "Invalid parameter!" */
#define TTS_ERR_OUT_OF_MEMORY (-1014)         /* "Out of memory!" */
#define TTS_ERR_NOT_WAVE_DEVICE (-1015)       /* "Not Waveout Device!" */
#define TTS_ERR_CREATE_THREAD (-1016)         /* "Create Thread Failed!" */
#define TTS_ERR_BUFFER_TOO_SMALL (-1017)      /* "Not Enough Space in Buffer!" */
#define TTS_ERR_NOT_PULL_DEVICE (-1018)       /* tts_GetData on an instance that is not caller pull */
#define TTS_ERR_PULL_BUFFER_TOO_SMALL (-1019) /* tts_GetData buffer below 400 bytes */
#define TTS_ERR_PULL_BUFFER_ODD (-1020)       /* tts_GetData odd size with 16-bit samples */
#define TTS_ERR_NOT_SPEAKING (-1021)          /* tts_GetData or tts_Jump while nothing is spoken */
#define TTS_ERR_NO_DATA (-1022)               /* tts_GetData: no data within 2000 ms */
#define TTS_ERR_SPEECH_ENDED (-1023)          /* synchronous tts_GetData: speech ended in this buffer */
#define TTS_ERR_JUMP_PENDING (-1024)          /* tts_Jump while an earlier jump is pending */
#define TTS_ERR_FILE_OPEN (-1025)             /* tts_SpeakFile cannot open the file */
#define TTS_ERR_FILE_TOO_LARGE (-1026)        /* tts_SpeakFile: file above 100000 bytes */

/* Device codes of tts_Open: 0, 1, 2 ... are the system's sound devices. */
#define TTS_DEVICE_DEFAULT (-1) /* the system's default device */
#define TTS_DEVICE_NONE (-2)    /* no audio device: file output and transcription only */
#define TTS_DEVICE_PULL (-3)    /* caller pull through tts_GetData */

/* Format code of tts_Open: low 16 bits the sample rate code, high 16 bits the output format. */
#define TTS_RATE_11025 0
#define TTS_RATE_8000 1
#define TTS_FORMAT_LINEAR16 0 /* 16-bit signed linear, little-endian */
#define TTS_FORMAT_LINEAR8 1  /* 8-bit unsigned linear */
#define TTS_FORMAT_MULAW 2    /* G.711 mu-law */
#define TTS_FORMAT_ALAW 3     /* G.711 A-law */
#define TTS_OPEN_FORMAT(rate, format) ((((uint32_t)(format)) << 16) | ((uint32_t)(rate) & 0xFFFFu))

/* Callback type of tts_CallBack. */
#define TTS_CALLBACK_END_OF_SPEECH 1000

/* Jump types of tts_Jump. */
#define TTS_JUMP_CHARACTERS 0
#define TTS_JUMP_WORDS 1
#define TTS_JUMP_SENTENCES 2
#define TTS_JUMP_RESTART 10
#define TTS_JUMP_SKIP 11

/* File types of tts_SaveFile. */
#define TTS_FILE_RIFF_WAVE 0
#define TTS_FILE_RAW 1
#define TTS_FILE_SND 2

/* Voice quality of tts_SetChr. */
#define TTS_CHR_NORMAL 0
#define TTS_CHR_BREATHY 1
#define TTS_CHR_MONOTONE 2

/* Reasons given to EngineDllMain. */
#define TTS_PROCESS_DETACH 0
#define TTS_PROCESS_ATTACH 1

/* Reports that the wave device was released at the end of speech or closed by tts_Stop. */
typedef void (*EndOfSpeechCallback)(uintptr_t data);
/* Reports an index marker (other than 0) once the sound before it has been rendered. */
typedef void (*IndexMarkerCallback)(uintptr_t data, uint32_t marker);
/* Hands back a caller-pull buffer: bytes filled, isLast 1 on the final call of a run. */
typedef void (*PullCallback)(TtsHandle handle, uint32_t bytes, uint32_t isLast);

/* Attach (reason 1) and detach (reason 0) entry of the host; returns 1. */
TTS_API int32_t EngineDllMain(void* module, uint32_t reason, void* reserved);

/* Instances. */
TTS_API TtsStatus tts_Open(int32_t device, uint32_t format, TtsHandle* handle);
TTS_API TtsStatus tts_Close(TtsHandle handle);

/* Settings: they apply to the next text queued or saved. */
TTS_API TtsStatus tts_GetVoice(TtsHandle handle, uint16_t* voice);
TTS_API TtsStatus tts_SetVoice(TtsHandle handle, uint16_t voice);
TTS_API TtsStatus tts_GetSpeed(TtsHandle handle, uint16_t* speed);
TTS_API TtsStatus tts_SetSpeed(TtsHandle handle, uint16_t speed);
TTS_API TtsStatus tts_GetVolume(TtsHandle handle, uint16_t* volume);
TTS_API TtsStatus tts_SetVolume(TtsHandle handle, uint16_t volume);
TTS_API TtsStatus tts_GetPitch(TtsHandle handle, uint16_t* pitch);
TTS_API TtsStatus tts_SetPitch(TtsHandle handle, uint16_t pitch);
TTS_API TtsStatus tts_GetCtx(TtsHandle handle, uint16_t* ctx);
TTS_API TtsStatus tts_SetCtx(TtsHandle handle, uint16_t ctx);
TTS_API TtsStatus tts_GetChr(TtsHandle handle, uint16_t* chr);
TTS_API TtsStatus tts_SetChr(TtsHandle handle, uint16_t chr);
TTS_API TtsStatus tts_Reset(TtsHandle handle);

/* Live changes: as the setters, and also posted to the speech being spoken. */
TTS_API TtsStatus tts_ChangeSpeed(TtsHandle handle, uint16_t speed);
TTS_API TtsStatus tts_ChangeVolume(TtsHandle handle, uint16_t volume);
TTS_API TtsStatus tts_ChangePitch(TtsHandle handle, uint16_t pitch);

/* Speaking, stopping and callbacks. */
TTS_API TtsStatus tts_Speak(TtsHandle handle, const char* text);
TTS_API TtsStatus tts_SpeakPhoneme(TtsHandle handle, const char* phonemes);
TTS_API TtsStatus tts_SpeakFile(TtsHandle handle, const char* path);
TTS_API TtsStatus tts_Stop(TtsHandle handle);
TTS_API TtsStatus tts_Pause(TtsHandle handle);
TTS_API TtsStatus tts_Resume(TtsHandle handle);
TTS_API TtsStatus tts_CallBack(TtsHandle handle, uint16_t type, EndOfSpeechCallback callback, uintptr_t data);
TTS_API TtsStatus tts_IndexMarkerCallBack(TtsHandle handle, IndexMarkerCallback callback, uintptr_t data);
TTS_API TtsStatus tts_UserDic(TtsHandle handle, TtsWindow parent);

/* Caller-pull output and jumps. */
TTS_API TtsStatus tts_GetData(TtsHandle handle, void* buffer, uint32_t size, uint32_t* got, PullCallback callback);
TTS_API TtsStatus tts_Jump(TtsHandle handle, uint16_t type, int32_t count);

/* File output and transcription (synchronous). fd: a POSIX descriptor open for writing; for the
 * RIFF/WAVE and .snd types also seekable, positioned at its start and not opened with O_APPEND,
 * since the header is rewritten at offset 0. Raw samples are written from the current position.
 * A descriptor that does not meet this is refused with -1008 before anything is written. */
TTS_API TtsStatus tts_SaveFile(TtsHandle handle, int fd, const char* text, uint16_t type);
TTS_API TtsStatus tts_Phoneme(TtsHandle handle, const char* text, char* out, int32_t outSize, uint32_t* needed);

#ifdef __cplusplus
}
#endif

#endif /* SV_ENGINE_TTS_H */
