// The user lexicon: the table operations, the dictionary file and its warning, and the lifetime
// of the shared table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/interface/engine_module.h"
#include "platform/critical_section.h"
#include "platform/settings_store.h"

namespace {

// Exercises the process-wide user lexicon through its free functions, starting from a freed table
// with the warning hook pointed at the running test. Words enter one at a time or through a
// dictionary image that the test builds byte by byte, writes to a temporary file and loads.
// Results are read back by index, count, copied entry or the bytes of a saved file. The table, its
// modified flag and the hook are shared state, so setup and teardown both free the table, and
// warnings add up over the loads within one test.
class UserLexiconTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeUserLexicon();
        SetUserLexiconWarningHook(&UserLexiconTest::CountWarning, this);
    }
    void TearDown() override {
        // The hook holds a raw pointer to this fixture, which is destroyed after teardown, so it
        // is cleared before anything else runs.
        SetUserLexiconWarningHook(nullptr, nullptr);
        FreeUserLexicon();
    }

    static void CountWarning(void* self, const char* message) {
        auto* t = static_cast<UserLexiconTest*>(self);
        ++t->warnings;
        t->lastWarning = message;
        // The loader must not hold the dictionary lock while the warning is out.
        bool free = false;
        // The attempt is made from a second thread because a lock that its owner may re-enter
        // would let the loading thread in even while that thread held it.
        std::thread probe([&] {
            free = UserLexiconLock().TryEnter();
            if (free) UserLexiconLock().Leave();
        });
        // Joining before the read orders the probe's write to the plain bool ahead of it and keeps
        // the captured local alive long enough.
        probe.join();
        t->lockFreeDuringWarning = free;
    }

    // The length comes from the string and the mode is binary, so embedded NULs reach the file
    // unchanged. Each call reuses one path: a second call in a test overwrites the first file.
    std::string WriteFile(const std::string& bytes) {
        const std::string path = ::testing::TempDir() + "user_lexicon_test.dic";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // Builds one record of the file format: word, NUL, pronunciation, NUL. Entry("CAT", "Ka1T") is
    // 3 + 1 + 4 + 1 = 9 bytes.
    static std::string Entry(const std::string& word, const std::string& pronunciation) {
        return word + std::string(1, '\0') + pronunciation + std::string(1, '\0');
    }

    int warnings = 0;
    std::string lastWarning;
    bool lockFreeDuringWarning = false;
};

}  // namespace

TEST_F(UserLexiconTest, WordsAreStoredAndFoundInUpperCase) {
    AddUserWord("hello", "He1LO");
    EXPECT_EQ(FindUserWord("HELLO"), 0);
    EXPECT_EQ(FindUserWord("Hello"), 0);
    char word[kUserFieldMax + 1], pron[kUserFieldMax + 1];
    ASSERT_TRUE(CopyUserLexiconEntry(0, word, pron));
    EXPECT_STREQ(word, "HELLO");
    EXPECT_STREQ(pron, "He1LO");
    // A prefix of a stored word is no match; lookup compares the whole word and gives -1 when
    // nothing fits.
    EXPECT_EQ(FindUserWord("HELL"), -1);
}

TEST_F(UserLexiconTest, ReplacingKeepsTheCountAndDeletingClosesTheGap) {
    // Cleared by hand so that the 1 below comes from these additions. Three of them still leave 1,
    // so the value is a flag and not a count.
    UserLexiconModified.store(0);
    AddUserWord("bravo", "B");
    AddUserWord("alpha", "A");
    AddUserWord("charlie", "C");
    EXPECT_EQ(UserLexiconModified.load(), 1u);
    AddUserWord("Bravo", "Br");
    EXPECT_EQ(UserLexiconCount(), 3);
    char word[kUserFieldMax + 1], pron[kUserFieldMax + 1];
    // Entries are kept sorted, so BRAVO is at index 1 between ALPHA and CHARLIE although it was
    // added first.
    ASSERT_TRUE(CopyUserLexiconEntry(1, word, pron));
    EXPECT_STREQ(pron, "Br");
    DeleteUserWord("alpha");
    // Deleting an absent word changes nothing: the count drops from 3 to 2 for alpha alone, and
    // the two words left move down to indices 0 and 1.
    DeleteUserWord("zulu");
    EXPECT_EQ(UserLexiconCount(), 2);
    EXPECT_EQ(FindUserWord("BRAVO"), 0);
    EXPECT_EQ(FindUserWord("CHARLIE"), 1);
}

TEST_F(UserLexiconTest, AFullTableIgnoresAdditionsAndReplacements) {
    std::string file;
    for (int i = 0; i < UserLexiconCapacity + 1; ++i) {
        std::string w;
        // Writes i in base 26, lowest digit first, padded with A to four letters: 0 gives AAAA, 27
        // gives BBAA. The words stay distinct, so none of them merge as duplicates.
        for (int k = i; w.size() < 4; k /= 26) w += static_cast<char>('A' + k % 26);
        file += Entry("W" + w, "a");
    }
    ASSERT_EQ(LoadUserLexiconFile(WriteFile(file).c_str()), 1u);
    EXPECT_EQ(UserLexiconCount(), UserLexiconCapacity);
    EXPECT_EQ(FindUserWord("WAAAA"), 0);
    // The 5001st entry of the file (i = 5000) is not loaded.
    std::string last;
    for (int k = UserLexiconCapacity; last.size() < 4; k /= 26) last += static_cast<char>('A' + k % 26);
    EXPECT_EQ(FindUserWord(("W" + last).c_str()), -1);
    EXPECT_EQ(AddUserWord("new", "N"), UserWordResult::Full);
    // A full table refuses even a word it already holds, so the old pronunciation must survive.
    EXPECT_EQ(AddUserWord("WAAAA", "o"), UserWordResult::Full);
    EXPECT_EQ(FindUserWord("NEW"), -1);
    char word[kUserFieldMax + 1], pron[kUserFieldMax + 1];
    ASSERT_TRUE(CopyUserLexiconEntry(FindUserWord("WAAAA"), word, pron));
    EXPECT_STREQ(pron, "a");
    EXPECT_EQ(warnings, 0);
}

TEST_F(UserLexiconTest, InvalidEntriesAreSkippedWithOneWarningPerLoad) {
    // Five entries are invalid: a 40-letter word, a digit in a word, a '!' in a pronunciation, an
    // empty word, and a last pronunciation without its NUL. GOOD and the entry with 39 characters
    // in both fields remain.
    const std::string file = Entry(std::string(40, 'L'), "a") + Entry("GOOD", "Gu1D") + Entry("BAD1", "a") +
                             Entry("PUNCT", "a!") + Entry(std::string(39, 'M'), std::string(39, 'a')) +
                             Entry("", "a") + "TRUNC" + std::string(1, '\0') + "a";
    const std::string path = WriteFile(file);
    ASSERT_EQ(LoadUserLexiconFile(path.c_str()), 1u);
    EXPECT_EQ(UserLexiconCount(), 2);
    EXPECT_GE(FindUserWord("GOOD"), 0);
    EXPECT_GE(FindUserWord(std::string(39, 'M').c_str()), 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(lastWarning, "The dictionary " + path + " may be corrupted!\nInvalid entries will be ignored!");
    EXPECT_TRUE(lockFreeDuringWarning);
}

// Bytes this process has read from files so far.
long long BytesReadByProcess() {
    // The rchar line counts bytes asked for through read calls, including those served from the
    // page cache, so a cached file does not hide a long read. A result of -1 means no counter is
    // available.
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (io == nullptr) return -1;
    long long rchar = -1;
    if (std::fscanf(io, "rchar: %lld", &rchar) != 1) rchar = -1;
    std::fclose(io);
    return rchar;
}

// The file is read once and no further than the bound: an entry that crosses it is cut off (an
// invalid entry), and a field without a NUL is not followed through the rest of a large file.
TEST_F(UserLexiconTest, NothingIsReadPastTheBound) {
    const std::string head = Entry("CAT", "Ka1T");
    const std::string crossing = Entry("DOG", "Dw1G");
    // The 3 stands for the filler entry's NUL, "a" and NUL; the 4 is "DOG" with its NUL. The word
    // thus ends exactly at the bound and its pronunciation lies wholly beyond it.
    const size_t padding = kUserLexiconReadLimit - head.size() - 4 - 3;
    // An overlong word, then the entry that starts four bytes before the bound.
    const std::string path = WriteFile(head + Entry(std::string(padding, 'x'), "a") + crossing);
    ASSERT_EQ(LoadUserLexiconFile(path.c_str()), 1u);
    EXPECT_GE(FindUserWord("CAT"), 0);
    EXPECT_EQ(FindUserWord("DOG"), -1) << "the entry crosses the bound";
    EXPECT_EQ(warnings, 1);

    const std::string endless = WriteFile(head + std::string(2 * kUserLexiconReadLimit, 'x'));
    const long long before = BytesReadByProcess();
    if (before < 0) GTEST_SKIP() << "no read counter for this process";
    ASSERT_EQ(LoadUserLexiconFile(endless.c_str()), 1u);
    // The slack beyond the bound leaves room for other reads, such as that of the counter file
    // itself.
    EXPECT_LE(BytesReadByProcess() - before, static_cast<long long>(kUserLexiconReadLimit) + 4096);
    EXPECT_EQ(UserLexiconCount(), 1);
    EXPECT_EQ(warnings, 2);
    ::unlink(path.c_str());
}

TEST_F(UserLexiconTest, TheWrittenFileLoadsBackAndOnlySuccessClearsTheModifiedFlag) {
    EXPECT_EQ(AddUserWord("zeta", "Z"), UserWordResult::Added);
    EXPECT_EQ(AddUserWord("alpha", "A1"), UserWordResult::Added);
    const std::string path = ::testing::TempDir() + "user_lexicon_written.dic";
    const std::string failing = ::testing::TempDir() + "no_such_directory/user.dic";
    EXPECT_NE(WriteUserLexiconFile(failing.c_str()), 0);
    // A failed save must leave the flag set, since the additions are still not on disk.
    EXPECT_EQ(UserLexiconModified.load(), 1u);
    ASSERT_EQ(WriteUserLexiconFile(path.c_str()), 0);
    EXPECT_EQ(UserLexiconModified.load(), 0u);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char bytes[32] = {};
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // ZETA was added first, yet the file is in sorted order. The 16 expected bytes leave half the
    // buffer free, so surplus output would show up here.
    EXPECT_EQ(std::string(bytes, n), Entry("ALPHA", "A1") + Entry("ZETA", "Z"));
    FreeUserLexicon();
    ASSERT_EQ(LoadUserLexiconFile(path.c_str()), 1u);
    EXPECT_EQ(UserLexiconCount(), 2);
    EXPECT_EQ(warnings, 0);
}

TEST_F(UserLexiconTest, AMissingFileLeavesTheTableAndReloadEmptiesIt) {
    AddUserWord("keep", "KE1P");
    const std::string missing = ::testing::TempDir() + "no_such_dictionary.dic";
    EXPECT_EQ(LoadUserLexiconFile(missing.c_str()), 0u);
    EXPECT_EQ(UserLexiconCount(), 1);
    // Unlike a plain load, which keeps the table when the file cannot be opened, a reload drops
    // the old entries first.
    ReloadUserLexicon(missing.c_str());
    EXPECT_EQ(UserLexiconCount(), 0);
}

// A FIFO (whose open would wait for a writer), an endless device and a directory are not
// dictionaries: the load returns at once, and the choice falls back to the default file.
TEST_F(UserLexiconTest, OnlyARegularFileIsLoadedAndTheChoiceFallsBackOtherwise) {
    AddUserWord("keep", "KE1P");
    const std::string fifo = ::testing::TempDir() + "user_lexicon_test.fifo";
    ::unlink(fifo.c_str());
    // mkfifo fails on an existing path, hence the removal of any leftover just before.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = ::testing::TempDir();
    const std::string settings = ::testing::TempDir() + "user_lexicon_test_settings.ini";
    for (const std::string& path : {fifo, std::string("/dev/zero"), directory}) {
        EXPECT_EQ(LoadUserLexiconFile(path.c_str()), 0u) << path;
        EXPECT_EQ(UserLexiconCount(), 1) << path;

        platform::SettingsStore store(settings);
        ASSERT_TRUE(store.WriteString(kUserDictionaryKey, kUserDictionaryValue, path));
        // The guard lives for one pass of the loop, so the lock is released again before the next
        // direct load.
        platform::CriticalSectionGuard guard(UserLexiconLock());
        SelectUserLexicon(store, LoadUserLexiconFile);
        EXPECT_EQ(UserLexiconPathIsDefault, 1) << path;
    }
    ::unlink(fifo.c_str());
    ::unlink(settings.c_str());
}

TEST_F(UserLexiconTest, ALoadReplacesTheTableInSortedOrder) {
    AddUserWord("old", "O");
    ASSERT_EQ(LoadUserLexiconFile(WriteFile(Entry("zeta", "Z") + Entry("Alpha", "A") + Entry("mid", "M")).c_str()), 1u);
    EXPECT_EQ(FindUserWord("OLD"), -1);
    EXPECT_EQ(FindUserWord("ALPHA"), 0);
    EXPECT_EQ(FindUserWord("MID"), 1);
    EXPECT_EQ(FindUserWord("ZETA"), 2);
}

// A word listed twice is one entry, with the later pronunciation (as an addition replaces one):
// deleting it leaves no other, and the next save writes it once. Duplicates do not count against
// the capacity.
TEST_F(UserLexiconTest, AWordListedTwiceLoadsAsOneEntryWithTheLaterPronunciation) {
    const std::string file = Entry("HELLO", "hEl1o") + Entry("BRAVO", "B") + Entry("hello", "wUrld");
    ASSERT_EQ(LoadUserLexiconFile(WriteFile(file).c_str()), 1u);
    EXPECT_EQ(UserLexiconCount(), 2);
    char word[kUserFieldMax + 1], pron[kUserFieldMax + 1];
    ASSERT_TRUE(CopyUserLexiconEntry(FindUserWord("HELLO"), word, pron));
    EXPECT_STREQ(pron, "wUrld");

    const std::string path = ::testing::TempDir() + "user_lexicon_duplicates.dic";
    ASSERT_EQ(WriteUserLexiconFile(path.c_str()), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The expected file takes 8 + 12 = 20 bytes; a second HELLO entry would still fit in the
    // buffer and fail the comparison.
    char bytes[64] = {};
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    EXPECT_EQ(std::string(bytes, n), Entry("BRAVO", "B") + Entry("HELLO", "wUrld"));
    DeleteUserWord("hello");
    EXPECT_EQ(FindUserWord("HELLO"), -1);

    std::string full;
    for (int i = 0; i < UserLexiconCapacity; ++i) {
        std::string w;
        for (int k = i; w.size() < 4; k /= 26) w += static_cast<char>('A' + k % 26);
        full += Entry("W" + w, "a");
        // The repeat comes right after the first word, making one entry more than the capacity but
        // no more distinct words. If it used up a slot, the table would end one word short.
        if (i == 0) full += Entry("WAAAA", "o");
    }
    ASSERT_EQ(LoadUserLexiconFile(WriteFile(full).c_str()), 1u);
    EXPECT_EQ(UserLexiconCount(), UserLexiconCapacity);
    ASSERT_TRUE(CopyUserLexiconEntry(FindUserWord("WAAAA"), word, pron));
    EXPECT_STREQ(pron, "o");
    std::remove(path.c_str());
}

TEST_F(UserLexiconTest, TheTableOutlivesTheLastInstanceWhileAUserHoldsIt) {
    AddUserWord("held", "He1LD");
    // Takes a second hold on the table, so the free below gives up one hold and the entries stay
    // until the matching release.
    AcquireUserLexicon();
    FreeUserLexicon();  // the last instance goes away while the manager is open
    EXPECT_EQ(FindUserWord("HELD"), 0);
    ReleaseUserLexicon();
    EXPECT_EQ(UserLexiconCount(), 0);
}
