// The user lexicon: the process-wide table of word pronunciations that the user teaches the engine
// through the pronunciation manager, its file format (NUL-terminated word and pronunciation pairs),
// and the stage-3 lookup that turns a stored pronunciation into phoneme nodes. Every access to the
// table holds UserLexiconLock; readers copy what they need before releasing it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/critical_section.h"

struct EngineContext;

inline constexpr int32_t UserLexiconCapacity = 5000;
inline constexpr int kUserFieldMax = 39;     // longest word or pronunciation stored
inline constexpr int kUserReadKeep = 100;    // characters of a field kept while reading
inline constexpr int kUserStemMax = 40;      // longest stem looked up by stage 3

// The characters allowed in a pronunciation.
inline constexpr char PronunciationAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz12345@|~&";

// Guards the table, and the runtime's record of which dictionary file is in use. It exists from its
// first use to the end of the process.
platform::CriticalSection& UserLexiconLock();
// Deletes it, once no instance remains at the end of the process or the library's unloading.
void DestroyUserLexiconLock();

// Set to 1 by every addition and deletion; the manager clears it after a save attempt.
extern std::atomic<uint32_t> UserLexiconModified;

// Index of the word (any case), -1 when absent, -2 when its copy cannot be allocated.
int32_t FindUserWord(const char* word);
// Adds or replaces a word (stored upper case) while the table holds fewer than 5000 entries; a full
// table changes nothing, replacements included.
enum class UserWordResult { Added, Full, NoMemory };
UserWordResult AddUserWord(const char* word, const char* pronunciation);
// Deletes a word when present.
void DeleteUserWord(const char* word);
// Number of entries, and a copy of entry i (buffers of kUserFieldMax + 1); false when i is out of
// range.
int32_t UserLexiconCount();
bool CopyUserLexiconEntry(int32_t i, char* word, char* pronunciation);

// No more of a dictionary file is read: 5000 entries of the longest fields kept take far less.
inline constexpr size_t kUserLexiconReadLimit = size_t{4} << 20;

// The bytes of a dictionary file, read once, and where the next entry starts.
struct UserLexiconBytes {
    const char* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

// Reads the next entry of a dictionary file's bytes: -1 at their end, 0 for an invalid entry
// (a field cut off by the end counts as one), 1 for a valid one (copied into the buffers of
// kUserFieldMax + 1 bytes).
int32_t ReadUserLexiconEntry(UserLexiconBytes& file, char* word, char* pronunciation);

// Loads the dictionary file in place of the table; 0 when it cannot be opened (the table is left
// as it is), 1 otherwise. A word listed again replaces its earlier entry, as an addition does.
// The file is read once, at most kUserLexiconReadLimit bytes of it. The
// first invalid entry of a load raises the corrupt-dictionary warning through the warning hook,
// once the table is installed and the lock released by this function.
uint32_t LoadUserLexiconFile(const char* path);
// Writes the whole table to path in the file format, through a temporary file beside it that is
// written in full, synced and renamed over path, so that a failure leaves the old file as it was.
// 0 on success, which clears UserLexiconModified unless the table changed while it was written;
// otherwise the errno value of the step that failed (the flag stays as it was).
int WriteUserLexiconFile(const char* path);
// Empties the table and loads the file.
void ReloadUserLexicon(const char* path);
// Frees every entry; while a user holds the table (AcquireUserLexicon), the entries are freed when
// the last user releases it.
void FreeUserLexicon();

// Frees the table itself, once no instance remains at the end of the process or the library's
// unloading; nothing may use the dictionary afterwards.
void DestroyUserLexiconTable();

// A user of the table outside stage 3 (the pronunciation manager) holds it from opening to closing,
// so that the last engine instance going away cannot free the entries under it.
void AcquireUserLexicon();
void ReleaseUserLexicon();

// The corrupt-dictionary warning: the message of string 9 with the path. The hook must not wait on
// the user (it posts the message to the application's own thread), since the loading instance may
// still hold UserLexiconLock around the load.
inline constexpr const char* kCorruptDictionaryMessage =
    "The dictionary %s may be corrupted!\nInvalid entries will be ignored!";
using UserLexiconWarningHook = void (*)(void* context, const char* message);
void SetUserLexiconWarningHook(UserLexiconWarningHook hook, void* context);
// The warning of the latest load, for a program without a hook: copies it (cut to size) and
// returns true when that load skipped invalid entries; false, with an empty text, otherwise.
bool CopyUserLexiconWarning(char* out, size_t size);

// Stage 3: looks the stem between the word record's cursorA and cursorB up and, when found,
// replaces its letters by the stored pronunciation's phonemes with stress.
bool ApplyUserPronunciation(EngineContext& ctx);
