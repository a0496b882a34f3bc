/* The pronunciation manager's side of libsv_eng32.so. The engine library does not link a user
 * interface: an application that offers the pronunciation manager registers a hook, which
 * tts_UserDic calls to open it and tts_Close calls to close it and which receives the warning of
 * a damaged user dictionary, and gets back the engine services that the manager's dialogs use.
 * A program without the hook asks for that warning with EngineUserDicWarning. Usable from C and
 * C++.
 */
#ifndef SV_ENGINE_TTS_USERDIC_H
#define SV_ENGINE_TTS_USERDIC_H

#include <stdint.h>

#include "tts.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the application provides. Every function returns non-zero for yes or success. */
typedef struct TtsUserDicHook {
    void* context;
    /* Whether the window token is one the application has registered. */
    int (*isWindow)(void* context, TtsWindow window);
    /* When a pronunciation manager is open, brings it to the top without moving or sizing it. */
    int (*raiseOpenManager)(void* context, TtsHandle handle);
    /* Opens the pronunciation manager for the instance over parent (null: no parent). */
    int (*openManager)(void* context, TtsHandle handle, TtsWindow parent);
    /* Called by tts_Close before the instance goes: when the manager was opened for this handle,
     * it closes it (its speech ended and its lexicon saved or given up) before returning. */
    void (*closeManager)(void* context, TtsHandle handle);
    /* The user dictionary file held invalid entries, which were left out of the loaded dictionary
     * (a later save writes the file without them): message is the warning to show the user, with
     * the file's path. Called once per load, on the loading thread, which may be inside tts_Open
     * or a reload with engine locks held: it must not wait for the user or call the engine, but
     * show the message later (on the application's own thread). May be null. */
    void (*dictionaryWarning)(void* context, const char* message);
} TtsUserDicHook;

/* Results of TtsManagerServices.speak. */
#define TTS_MANAGER_SPOKEN 0        /* spoken (or transcribed on a silent instance) */
#define TTS_MANAGER_ENGINE_BUSY 1   /* the instance is speaking */
#define TTS_MANAGER_DEVICE_BUSY 2   /* the wave device could not be opened */
#define TTS_MANAGER_FAILED 3        /* no such instance, or memory ran out */

/* Results of TtsManagerServices.addWord. */
#define TTS_LEXICON_ADDED 0
#define TTS_LEXICON_FULL 1          /* the user dictionary holds its 5000 words: nothing changed */
#define TTS_LEXICON_NO_MEMORY 2

/* Longest word or pronunciation the user dictionary stores. */
#define TTS_LEXICON_FIELD_MAX 39

/* The engine services of the pronunciation manager. Texts are Windows-1252 or ASCII. */
typedef struct TtsManagerServices {
    /* Whether the instance has no wave device (no audio device, or caller pull). */
    int (*isSilent)(TtsHandle handle);
    /* Speaks text on the instance's wave device, which it claims for the time of the word (a
     * tts_Speak meanwhile answers "Output Device Busy!"), or on a silent instance transcribes it
     * without sound. The transcription (NUL-terminated, cut to outSize) goes to out when out is
     * not null. Returns a TTS_MANAGER_ result. */
    int (*speak)(TtsHandle handle, const char* text, char* out, uint32_t outSize);

    /* The user dictionary, shared by every instance of the process. */
    int32_t (*findWord)(const char* word);                         /* index, -1 absent */
    int (*addWord)(const char* word, const char* pronunciation);   /* a TTS_LEXICON_ result */
    void (*deleteWord)(const char* word);
    int32_t (*wordCount)(void);
    /* Copies entry i into buffers of TTS_LEXICON_FIELD_MAX + 1 bytes; 0 when i is out of range. */
    int (*entry)(int32_t i, char* word, char* pronunciation);
    /* Holds the dictionary while the manager is open (hold 1) and lets it go (hold 0). */
    void (*hold)(int hold);
    /* Empties the dictionary and loads its file again. */
    void (*reload)(void);
    /* Whether words were added or deleted since the last successful save. */
    int (*isModified)(void);

    /* The dictionary file in use (cut to size), and whether it is still the built-in default. */
    void (*path)(char* out, uint32_t size);
    int (*pathIsDefault)(void);
    /* Makes path the file in use; 0 when it does not fit. */
    int (*setPath)(const char* path);
    /* Writes the whole dictionary to the file in use through a temporary file beside it, synced
     * and renamed over it. Returns 0 on success and clears the modified mark (unless the
     * dictionary changed meanwhile); otherwise an errno value, and the old file is unchanged. */
    int (*save)(void);
    /* Stores the file in use in the user's settings; on success it is no longer the default. */
    int (*rememberPath)(void);
} TtsManagerServices;

/* Registers the hook (copied; null removes it) and returns the engine's services. */
TTS_API const TtsManagerServices* EngineRegisterUserDicHook(const TtsUserDicHook* hook);

/* The warning of the latest load of the user dictionary file (by the first tts_Open of the
 * process, or a reload), for a program without the hook: returns 1 when that load left invalid
 * entries out, with the warning copied to out (NUL-terminated, cut to size); 0 otherwise, with an
 * empty text. out may be null. */
TTS_API int EngineUserDicWarning(char* out, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif /* SV_ENGINE_TTS_USERDIC_H */
