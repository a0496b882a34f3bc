// The user lexicon: the sorted table of up to 5000 word and pronunciation pairs shared by every
// engine instance, its file reader, and the stage-3 lookup of a stem.
#include "engine/frontend/words/user_lexicon.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frontend/words/word_nodes.h"
#include "engine/core/engine_context.h"
#include "platform/critical_section.h"
#include "platform/replace_file.h"
#include "platform/paths.h"

std::atomic<uint32_t> UserLexiconModified{0};

namespace {

// Not destroyed among the static objects, like the table it guards.
platform::CriticalSection*& UserLexiconLockSlot() {
    static platform::CriticalSection* lock = new platform::CriticalSection;
    return lock;
}

}  // namespace

platform::CriticalSection& UserLexiconLock() { return *UserLexiconLockSlot(); }

void DestroyUserLexiconLock() {
    delete UserLexiconLockSlot();
    UserLexiconLockSlot() = nullptr;
}

namespace {

struct UserLexiconEntry {
    std::unique_ptr<char[]> word;           // upper-case ASCII letters
    std::unique_ptr<char[]> pronunciation;  // PronunciationAlphabet characters, as typed
};

struct UserLexiconTable {
    UserLexiconEntry entries[UserLexiconCapacity];
    int32_t count = 0;
    uint32_t changes = 0;      // additions and deletions so far
    int32_t users = 0;         // holders outside stage 3 (AcquireUserLexicon)
    bool freePending = false;  // FreeUserLexicon came while users remained
    UserLexiconWarningHook warn = nullptr;
    void* warnContext = nullptr;
    std::string lastWarning;   // of the latest load; empty when it skipped nothing
};

// Not destroyed among the static objects: an instance still open when the process exits (and its
// worker's lookups) may use the table to the end. DestroyUserLexiconTable frees it.
UserLexiconTable*& TableSlot() {
    static UserLexiconTable* table = new UserLexiconTable;
    return table;
}

UserLexiconTable& Table() { return *TableSlot(); }

std::unique_ptr<char[]> CopyString(const char* s, bool upper) {
    const size_t n = std::strlen(s);
    std::unique_ptr<char[]> out(new (std::nothrow) char[n + 1]);
    if (!out) return out;
    for (size_t i = 0; i <= n; ++i) {
        const char c = s[i];
        out[i] = (upper && c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return out;
}

// strcmp order: bytes compared as unsigned values.
int CompareUserWords(const char* a, const char* b) { return std::strcmp(a, b); }

void SortTable(UserLexiconTable& t) {
    std::sort(t.entries, t.entries + t.count, [](const UserLexiconEntry& a, const UserLexiconEntry& b) {
        return CompareUserWords(a.word.get(), b.word.get()) < 0;
    });
}

// Index of an upper-case word, -1 when absent. The caller holds the lock.
int32_t Search(const UserLexiconTable& t, const char* upper) {
    int32_t lo = 0, hi = t.count - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int c = CompareUserWords(t.entries[mid].word.get(), upper);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

void FreeEntries(UserLexiconTable& t) {
    for (int32_t i = 0; i < t.count; ++i) {
        t.entries[i].word.reset();
        t.entries[i].pronunciation.reset();
    }
    t.count = 0;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool InPronunciationAlphabet(char c) {
    return c != '\0' && std::strchr(PronunciationAlphabet, c) != nullptr;
}

// Reads one NUL-terminated field, keeping at most kUserReadKeep characters. -1 when the bytes
// ended before any character, 0 when they ended inside the field, else the field's length + 1.
int ReadField(UserLexiconBytes& file, char* kept, int& length) {
    length = 0;
    if (file.at >= file.size) return -1;
    const char* start = file.data + file.at;
    const void* nul = std::memchr(start, '\0', file.size - file.at);
    if (nul == nullptr) {
        file.at = file.size;
        return 0;
    }
    const size_t n = static_cast<size_t>(static_cast<const char*>(nul) - start);
    file.at += n + 1;
    // Only the length of an overlong field matters (it makes the entry invalid): it is counted
    // up to one past the longest field kept.
    const size_t keep = std::min(n, static_cast<size_t>(kUserReadKeep));
    std::memcpy(kept, start, keep);
    kept[keep] = '\0';
    length = static_cast<int>(std::min(n, static_cast<size_t>(kUserReadKeep) + 1));
    return length + 1;
}

// Reads at most limit bytes of an open file, from its start, in one pass; a read error ends the
// bytes where it came.
std::string ReadBounded(int fd, size_t limit) {
    constexpr size_t kChunk = size_t{64} << 10;
    std::string bytes;
    while (bytes.size() < limit) {
        const size_t have = bytes.size();
        const size_t want = std::min(kChunk, limit - have);
        bytes.resize(have + want);
        const ssize_t n = ::read(fd, bytes.data() + have, want);
        bytes.resize(have + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
    }
    return bytes;
}

std::string WarningFor(const char* path) {
    std::vector<char> message(std::strlen(kCorruptDictionaryMessage) + std::strlen(path) + 1);
    std::snprintf(message.data(), message.size(), kCorruptDictionaryMessage, path);
    return message.data();
}

void Warn(const std::string& message) {
    UserLexiconWarningHook hook = nullptr;
    void* context = nullptr;
    {
        platform::CriticalSectionGuard guard(UserLexiconLock());
        hook = Table().warn;
        context = Table().warnContext;
    }
    if (hook) hook(context, message.c_str());
}

}  // namespace

int32_t FindUserWord(const char* word) {
    std::unique_ptr<char[]> upper = CopyString(word, true);
    if (!upper) return -2;
    platform::CriticalSectionGuard guard(UserLexiconLock());
    return Search(Table(), upper.get());
}

UserWordResult AddUserWord(const char* word, const char* pronunciation) {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    UserLexiconTable& t = Table();
    if (t.count >= UserLexiconCapacity) return UserWordResult::Full;
    std::unique_ptr<char[]> w = CopyString(word, true);
    std::unique_ptr<char[]> p = CopyString(pronunciation, false);
    if (!w || !p) return UserWordResult::NoMemory;
    const int32_t at = Search(t, w.get());
    if (at >= 0) {
        t.entries[at].word = std::move(w);
        t.entries[at].pronunciation = std::move(p);
    } else {
        t.entries[t.count].word = std::move(w);
        t.entries[t.count].pronunciation = std::move(p);
        ++t.count;
        SortTable(t);
    }
    ++t.changes;
    UserLexiconModified.store(1);
    return UserWordResult::Added;
}

void DeleteUserWord(const char* word) {
    std::unique_ptr<char[]> upper = CopyString(word, true);
    if (!upper) return;
    platform::CriticalSectionGuard guard(UserLexiconLock());
    UserLexiconTable& t = Table();
    const int32_t at = Search(t, upper.get());
    if (at >= 0) {
        for (int32_t i = at; i + 1 < t.count; ++i) t.entries[i] = std::move(t.entries[i + 1]);
        --t.count;
        t.entries[t.count].word.reset();
        t.entries[t.count].pronunciation.reset();
    }
    ++t.changes;
    UserLexiconModified.store(1);
}

int32_t UserLexiconCount() {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    return Table().count;
}

bool CopyUserLexiconEntry(int32_t i, char* word, char* pronunciation) {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    const UserLexiconTable& t = Table();
    if (i < 0 || i >= t.count) return false;
    std::snprintf(word, kUserFieldMax + 1, "%s", t.entries[i].word.get());
    std::snprintf(pronunciation, kUserFieldMax + 1, "%s", t.entries[i].pronunciation.get());
    return true;
}

int32_t ReadUserLexiconEntry(UserLexiconBytes& file, char* word, char* pronunciation) {
    char w[kUserReadKeep + 1];
    char p[kUserReadKeep + 1];
    int wl = 0, pl = 0;
    const int wr = ReadField(file, w, wl);
    if (wr < 0) return -1;
    if (wr == 0) return 0;  // the file ended inside the word
    if (ReadField(file, p, pl) <= 0) return 0;
    bool valid = wl >= 1 && wl <= kUserFieldMax && pl >= 1 && pl <= kUserFieldMax;
    for (int i = 0; valid && i < wl; ++i) valid = IsAsciiLetter(w[i]);
    for (int i = 0; valid && i < pl; ++i) valid = InPronunciationAlphabet(p[i]);
    if (!valid) return 0;
    std::memcpy(word, w, static_cast<size_t>(wl) + 1);
    std::memcpy(pronunciation, p, static_cast<size_t>(pl) + 1);
    return 1;
}

uint32_t LoadUserLexiconFile(const char* path) {
    // Only a regular file is read: a FIFO, a device or a directory counts as a file that cannot
    // be opened, and opening never blocks.
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0) return 0;
    // A file that grows while it is read, or a damaged one of any size, costs no more than the
    // limit: an entry cut off by it is an invalid one.
    const std::string bytes = ReadBounded(fd, kUserLexiconReadLimit);
    ::close(fd);
    // The file is read into a table of its own first, so that no lookup sees a half-loaded table.
    // A word listed again replaces its earlier entry, as an addition does: one word, one entry.
    std::vector<UserLexiconEntry> loaded;
    std::map<std::string_view, size_t> loadedAt;  // the words' own strings, which stay put
    bool invalid = false;
    char word[kUserFieldMax + 1];
    char pronunciation[kUserFieldMax + 1];
    UserLexiconBytes file{bytes.data(), bytes.size()};
    while (static_cast<int32_t>(loaded.size()) < UserLexiconCapacity) {
        const int32_t r = ReadUserLexiconEntry(file, word, pronunciation);
        if (r < 0) break;
        if (r == 0) {
            invalid = true;
            continue;
        }
        UserLexiconEntry e{CopyString(word, true), CopyString(pronunciation, false)};
        if (!e.word || !e.pronunciation) continue;
        const auto earlier = loadedAt.find(e.word.get());
        if (earlier != loadedAt.end()) {
            loaded[earlier->second].pronunciation = std::move(e.pronunciation);
            continue;
        }
        loadedAt.emplace(e.word.get(), loaded.size());
        loaded.push_back(std::move(e));
    }
    const std::string warning = invalid ? WarningFor(path) : std::string();
    {
        platform::CriticalSectionGuard guard(UserLexiconLock());
        UserLexiconTable& t = Table();
        FreeEntries(t);
        t.freePending = false;  // a fresh load outlives an earlier deferred free
        for (UserLexiconEntry& e : loaded) t.entries[t.count++] = std::move(e);
        SortTable(t);
        t.lastWarning = warning;
    }
    if (invalid) Warn(warning);
    return 1;
}

int WriteUserLexiconFile(const char* path) {
    std::string bytes;
    uint32_t changes = 0;
    {
        platform::CriticalSectionGuard guard(UserLexiconLock());
        const UserLexiconTable& t = Table();
        for (int32_t i = 0; i < t.count; ++i) {
            bytes.append(t.entries[i].word.get()).push_back('\0');
            bytes.append(t.entries[i].pronunciation.get()).push_back('\0');
        }
        changes = t.changes;
    }
    constexpr mode_t kDictionaryFileMode = 0644;
    const int error = platform::ReplaceFileContents(path, bytes, kDictionaryFileMode);
    if (error != 0) return error;
    platform::CriticalSectionGuard guard(UserLexiconLock());
    if (Table().changes == changes) UserLexiconModified.store(0);
    return 0;
}

void ReloadUserLexicon(const char* path) {
    {
        platform::CriticalSectionGuard guard(UserLexiconLock());
        FreeEntries(Table());
    }
    LoadUserLexiconFile(path);
}

void FreeUserLexicon() {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    UserLexiconTable& t = Table();
    if (t.users > 0) {
        t.freePending = true;
        return;
    }
    FreeEntries(t);
}

void DestroyUserLexiconTable() {
    delete TableSlot();
    TableSlot() = nullptr;
}

void AcquireUserLexicon() {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    ++Table().users;
}

void ReleaseUserLexicon() {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    UserLexiconTable& t = Table();
    if (t.users > 0) --t.users;
    if (t.users == 0 && t.freePending) {
        t.freePending = false;
        FreeEntries(t);
    }
}

void SetUserLexiconWarningHook(UserLexiconWarningHook hook, void* context) {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    Table().warn = hook;
    Table().warnContext = context;
}

bool CopyUserLexiconWarning(char* out, size_t size) {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    const std::string& warning = Table().lastWarning;
    if (out != nullptr && size > 0) std::snprintf(out, size, "%s", warning.c_str());
    return !warning.empty();
}

bool ApplyUserPronunciation(EngineContext& ctx) {
    char stem[kUserStemMax + 2];
    const int n = CollectStemLetters(ctx, stem, static_cast<int>(sizeof stem));
    if (n < 1 || n > kUserStemMax) return false;
    char pronunciation[kUserFieldMax + 1];
    {
        platform::CriticalSectionGuard guard(UserLexiconLock());
        const UserLexiconTable& t = Table();
        const int32_t at = Search(t, stem);
        if (at < 0) return false;
        std::snprintf(pronunciation, sizeof pronunciation, "%s", t.entries[at].pronunciation.get());
    }
    StemPhonemes p;
    for (const char* c = pronunciation; *c && p.count < kStemPhonemeMax; ++c) {
        if (*c == '1' || *c == '2' || *c == '0') {
            if (p.count == 0) continue;
            if (*c == '1') {
                p.stress[p.count - 1] = 2;
                p.anyPrimary = true;
            } else if (*c == '2') {
                p.stress[p.count - 1] = 1;
            }
            continue;
        }
        p.symbol[p.count++] = *c;
    }
    ApplyDefaultStress(p);
    ReplaceStemWithPhonemes(ctx, p);
    return true;
}
