// Tests of the shared library's interface: every tts_ function, EngineDllMain and the pronunciation
// manager's hook registration are exported with C linkage from libsv_eng32.so, every exported tts_
// function checks its handle first, and a program linked to the library can register the hook and
// learn of a damaged user dictionary. A missing function fails both. A program that leaves main
// with an instance open exits cleanly.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "engine/runtime/tts_userdic.h"

namespace {

// Every name the interface declares.
const char* const kInterfaceNames[] = {
    "tts_Open",      "tts_Close",       "tts_GetVoice",     "tts_SetVoice",      "tts_GetSpeed",
    "tts_SetSpeed",  "tts_GetVolume",   "tts_SetVolume",    "tts_GetPitch",      "tts_SetPitch",
    "tts_ChangeSpeed", "tts_ChangeVolume", "tts_ChangePitch", "tts_GetCtx",      "tts_SetCtx",
    "tts_GetChr",    "tts_SetChr",      "tts_Reset",        "tts_Speak",         "tts_SpeakPhoneme",
    "tts_SpeakFile", "tts_Stop",        "tts_Pause",        "tts_Resume",        "tts_CallBack",
    "tts_IndexMarkerCallBack", "tts_UserDic", "tts_GetData", "tts_Jump",         "tts_SaveFile",
    "tts_Phoneme",
};

// The defined global symbols of the library's dynamic symbol table.
std::set<std::string> DynamicExports(const char* path) {
    // A file that cannot be opened gives an empty image and so an empty set, which callers must
    // not take for a library without exports.
    std::ifstream file(path, std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (image.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    // Headers are copied out of the image instead of being read through a cast pointer, since a
    // byte buffer at an arbitrary offset need not be aligned for them.
    std::memcpy(&header, image.data(), sizeof header);
    // The whole section table must lie inside the image before it is copied. The count is widened
    // to 64 bits for the multiplication.
    if (header.e_shoff == 0 || header.e_shoff + uint64_t(header.e_shnum) * sizeof(Elf64_Shdr) > image.size())
        return names;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        // In a dynamic symbol section, sh_link is the index of the string table that holds its
        // names, so it is checked before it is used as an index.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_offset + section.sh_size > image.size() || strings.sh_offset + strings.sh_size > image.size())
            continue;
        // The condition admits complete entries only; a partial one at the end of the section is
        // ignored.
        for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + section.sh_offset + at, sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            // An undefined symbol is an import, and a local one is not visible outside. Weak
            // symbols count as exports too, because the dynamic linker binds to them as it does to
            // global ones.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
            if (symbol.st_name >= strings.sh_size) continue;
            const char* name = image.data() + strings.sh_offset + symbol.st_name;
            // The length is limited to the rest of the string table, so a name without its final
            // NUL cannot run past it.
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    return names;
}

// Loads the library at run time for each test, so a missing function shows as a null pointer in a
// test and not as a link error.
class EngineLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW makes an unresolved reference fail here rather than at some later call, and
        // RTLD_LOCAL keeps the library's names out of the global lookup scope.
        library_ = dlopen(SV_ENGINE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no handle
        // to close.
        if (library_ != nullptr) dlclose(library_);
    }
    template <typename F>
    F Find(const char* name) {
        // Gives null for a name that is not found, so callers assert the result before they call
        // through it. Nothing checks that F matches the real signature.
        return reinterpret_cast<F>(dlsym(library_, name));
    }
    void* library_ = nullptr;
};

// Fails the build when the list changes, as a reminder that the handle test below must cover the
// same functions.
static_assert(std::size(kInterfaceNames) == 31, "the interface has 31 tts_ functions");

TEST_F(EngineLibrary, ExportsEveryInterfaceFunctionWithCLinkage) {
    EXPECT_NE(dlsym(library_, "EngineDllMain"), nullptr);
    // dlsym also searches the libraries this one depends on. The symbol table shows that the name
    // is defined in this file itself, under its plain C name.
    const std::set<std::string> exports = DynamicExports(SV_ENGINE_LIBRARY_PATH);
    for (const char* name : kInterfaceNames) {
        EXPECT_NE(dlsym(library_, name), nullptr) << name;
        EXPECT_EQ(exports.count(name), 1u) << name;
    }
}

TEST_F(EngineLibrary, ExportsNoOtherEngineNames) {
    const std::set<std::string> exports = DynamicExports(SV_ENGINE_LIBRARY_PATH);
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(exports.empty());
    std::set<std::string> allowed(std::begin(kInterfaceNames), std::end(kInterfaceNames));
    allowed.insert("EngineDllMain");
    allowed.insert("EngineRegisterUserDicHook");
    allowed.insert("EngineUserDicWarning");
    // Whatever is neither an interface name nor matched by the standard and linker prefixes counts
    // as a leaked engine symbol.
    for (const std::string& name : exports) {
        // Instantiations of the standard library's templates keep the library's own visibility.
        const bool standard = name.rfind("_ZNSt", 0) == 0 || name.rfind("_ZSt", 0) == 0 ||
                              name.rfind("_ZNKSt", 0) == 0 || name.rfind("_ZTVSt", 0) == 0 ||
                              name.rfind("_ZTISt", 0) == 0 || name.rfind("_ZTSSt", 0) == 0 ||
                              name.rfind("_ZNSa", 0) == 0 || name.rfind("_ZNKSa", 0) == 0 ||
                              name.rfind("_ZGVZNSt", 0) == 0 || name.rfind("_ZZNSt", 0) == 0 ||
                              name.rfind("__", 0) == 0 || name == "_init" || name == "_fini" ||
                              name.rfind("_end", 0) == 0 || name == "_edata";
        EXPECT_TRUE(allowed.count(name) != 0 || standard) << "unexpected export " << name;
    }
    EXPECT_TRUE(exports.count("tts_Open") != 0);
}

// A closed handle, 0 and an invented number answer -1000 from every exported tts_ function.
TEST_F(EngineLibrary, EveryExportedFunctionRejectsUnknownHandles) {
    using OpenFn = TtsStatus (*)(int32_t, uint32_t, TtsHandle*);
    using HandleFn = TtsStatus (*)(TtsHandle);
    using GetFn = TtsStatus (*)(TtsHandle, uint16_t*);
    using SetFn = TtsStatus (*)(TtsHandle, uint16_t);
    using TextFn = TtsStatus (*)(TtsHandle, const char*);
    using CallBackFn = TtsStatus (*)(TtsHandle, uint16_t, EndOfSpeechCallback, uintptr_t);
    using MarkerFn = TtsStatus (*)(TtsHandle, IndexMarkerCallback, uintptr_t);
    using UserDicFn = TtsStatus (*)(TtsHandle, TtsWindow);
    using GetDataFn = TtsStatus (*)(TtsHandle, void*, uint32_t, uint32_t*, PullCallback);
    using JumpFn = TtsStatus (*)(TtsHandle, uint16_t, int32_t);
    using SaveFileFn = TtsStatus (*)(TtsHandle, int, const char*, uint16_t);
    using PhonemeFn = TtsStatus (*)(TtsHandle, const char*, char*, int32_t, uint32_t*);

    auto open = Find<OpenFn>("tts_Open");
    auto close = Find<HandleFn>("tts_Close");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);
    // One handle is closed before the calls and the other stays open, so the lookups run against a
    // table that still holds an instance.
    TtsHandle closed = 0, live = 0;
    ASSERT_EQ(open(TTS_DEVICE_NONE, 0, &closed), TTS_OK);
    ASSERT_EQ(open(TTS_DEVICE_NONE, 0, &live), TTS_OK);
    ASSERT_EQ(close(closed), TTS_OK);

    uint16_t value = 0;
    uint32_t count = 0;
    char buffer[512] = {};
    // Brings functions with different signatures into one form that takes only a handle; the other
    // arguments are fixed by each wrapper.
    std::vector<std::pair<std::string, std::function<TtsStatus(TtsHandle)>>> calls;
    auto add = [&](const char* name, auto invoke) {
        // The address is captured by value because the stored call outlives this lambda. A missing
        // symbol is left out of the list, so the count below fails as well.
        void* symbol = dlsym(library_, name);
        EXPECT_NE(symbol, nullptr) << name;
        if (symbol != nullptr) calls.emplace_back(name, [symbol, invoke](TtsHandle h) { return invoke(symbol, h); });
    };
    add("tts_Close", [](void* f, TtsHandle h) { return reinterpret_cast<HandleFn>(f)(h); });
    for (const char* name : {"tts_GetVoice", "tts_GetSpeed", "tts_GetVolume", "tts_GetPitch", "tts_GetCtx", "tts_GetChr"})
        add(name, [&value](void* f, TtsHandle h) { return reinterpret_cast<GetFn>(f)(h, &value); });
    // The value 1 has no bearing on the result, since the bad handle has to be refused first.
    for (const char* name : {"tts_SetVoice", "tts_SetSpeed", "tts_SetVolume", "tts_SetPitch", "tts_SetCtx",
                             "tts_SetChr", "tts_ChangeSpeed", "tts_ChangeVolume", "tts_ChangePitch"})
        add(name, [](void* f, TtsHandle h) { return reinterpret_cast<SetFn>(f)(h, 1); });
    for (const char* name : {"tts_Reset", "tts_Stop", "tts_Pause", "tts_Resume"})
        add(name, [](void* f, TtsHandle h) { return reinterpret_cast<HandleFn>(f)(h); });
    for (const char* name : {"tts_Speak", "tts_SpeakPhoneme", "tts_SpeakFile"})
        add(name, [](void* f, TtsHandle h) { return reinterpret_cast<TextFn>(f)(h, "x"); });
    add("tts_CallBack", [](void* f, TtsHandle h) {
        return reinterpret_cast<CallBackFn>(f)(h, TTS_CALLBACK_END_OF_SPEECH, nullptr, 0);
    });
    add("tts_IndexMarkerCallBack",
        [](void* f, TtsHandle h) { return reinterpret_cast<MarkerFn>(f)(h, nullptr, 0); });
    add("tts_UserDic", [](void* f, TtsHandle h) { return reinterpret_cast<UserDicFn>(f)(h, nullptr); });
    // 400 bytes is an even size that fits the buffer, so the handle is what the call has to
    // refuse.
    add("tts_GetData", [&buffer, &count](void* f, TtsHandle h) {
        return reinterpret_cast<GetDataFn>(f)(h, buffer, 400, &count, nullptr);
    });
    add("tts_Jump", [](void* f, TtsHandle h) { return reinterpret_cast<JumpFn>(f)(h, TTS_JUMP_WORDS, 1); });
    add("tts_SaveFile", [](void* f, TtsHandle h) { return reinterpret_cast<SaveFileFn>(f)(h, -1, "x", 0); });
    add("tts_Phoneme", [&buffer, &count](void* f, TtsHandle h) {
        return reinterpret_cast<PhonemeFn>(f)(h, "x", buffer, int32_t(sizeof buffer), &count);
    });
    // Every function but tts_Open takes a handle.
    EXPECT_EQ(calls.size(), std::size(kInterfaceNames) - 1);

    // Tries a handle that was valid once, zero, a number that was not handed out and the largest
    // possible value.
    for (TtsHandle h : {closed, TtsHandle(0), TtsHandle(live + 977), TtsHandle(0xFFFFFFFFu)}) {
        for (const auto& [name, call] : calls) EXPECT_EQ(call(h), TTS_ERR_INVALID_HANDLE) << name << " on " << h;
    }
    // The open instance must still close normally after all the refused calls.
    EXPECT_EQ(close(live), TTS_OK);
}

// What the hook saw, as an application's manager would.
struct HookRecord {
    // An arbitrary token that is only compared, never used as a pointer.
    TtsWindow window = reinterpret_cast<TtsWindow>(0x5A);
    // Counts the openings, while open below tells whether a manager is up now; raising an open
    // manager must not increase the count.
    int opened = 0;
    bool open = false;
    TtsHandle handle = 0;
    TtsWindow parent = nullptr;
    std::vector<TtsHandle> closed;
    // -1 means that the question was never asked, which differs from both answers.
    int silentWhileClosing = -1;
    const TtsManagerServices* services = nullptr;
};

TEST_F(EngineLibrary, AProgramRegistersTheManagerHookAndGetsTheServices) {
    using RegisterFn = const TtsManagerServices* (*)(const TtsUserDicHook*);
    using OpenFn = TtsStatus (*)(int32_t, uint32_t, TtsHandle*);
    using HandleFn = TtsStatus (*)(TtsHandle);
    using UserDicFn = TtsStatus (*)(TtsHandle, TtsWindow);
    auto registerHook = Find<RegisterFn>("EngineRegisterUserDicHook");
    auto open = Find<OpenFn>("tts_Open");
    auto close = Find<HandleFn>("tts_Close");
    auto userDic = Find<UserDicFn>("tts_UserDic");
    ASSERT_NE(registerHook, nullptr);

    // The callbacks capture nothing, so that they convert to plain function pointers; they reach
    // this record through the hook's context pointer.
    static HookRecord record;
    record = HookRecord{};
    TtsUserDicHook hook{};
    hook.context = &record;
    hook.isWindow = [](void* c, TtsWindow w) { return w == static_cast<HookRecord*>(c)->window ? 1 : 0; };
    // Answering 1 for an open manager makes the second tts_UserDic call succeed without reaching
    // openManager.
    hook.raiseOpenManager = [](void* c, TtsHandle) { return static_cast<HookRecord*>(c)->open ? 1 : 0; };
    hook.openManager = [](void* c, TtsHandle h, TtsWindow parent) {
        auto* r = static_cast<HookRecord*>(c);
        ++r->opened;
        r->open = true;
        r->handle = h;
        r->parent = parent;
        return 1;
    };
    hook.closeManager = [](void* c, TtsHandle h) {
        auto* r = static_cast<HookRecord*>(c);
        r->closed.push_back(h);
        // The instance still works while its manager closes.
        if (r->open && h == r->handle) r->silentWhileClosing = r->services->isSilent(h);
        r->open = false;
    };
    // The services are stored before any instance is opened, because closeManager uses them.
    record.services = registerHook(&hook);
    ASSERT_NE(record.services, nullptr);

    TtsHandle h = 0;
    ASSERT_EQ(open(TTS_DEVICE_NONE, 0, &h), TTS_OK);
    // isWindow knows only the recorded token, so 0x77 is refused and no manager is opened; the
    // count of 1 below confirms it.
    EXPECT_EQ(userDic(h, reinterpret_cast<TtsWindow>(0x77)), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(userDic(h, record.window), TTS_OK);
    EXPECT_EQ(userDic(h, nullptr), TTS_OK) << "an open manager is raised";
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(record.handle, h);
    EXPECT_EQ(record.parent, record.window);

    char out[64] = {};
    EXPECT_EQ(record.services->speak(h, "cat.", out, sizeof out), TTS_MANAGER_SPOKEN);
    EXPECT_STREQ(out, "&Ka1T.") << "a silent instance transcribes";

    EXPECT_EQ(close(h), TTS_OK);
    EXPECT_EQ(record.closed, std::vector<TtsHandle>{h});
    EXPECT_EQ(record.silentWhileClosing, 1);
    // The services can still be called after the instance is closed, but report failure for its
    // handle.
    EXPECT_EQ(record.services->speak(h, "cat.", out, sizeof out), TTS_MANAGER_FAILED);

    // Removes the hook, which points to data of this test, and sets up the two checks without a
    // manager.
    registerHook(nullptr);
    ASSERT_EQ(open(TTS_DEVICE_NONE, 0, &h), TTS_OK);
    EXPECT_EQ(userDic(h, nullptr), TTS_ERR_CREATE_THREAD) << "without a hook no manager can start";
    // The window is judged before a manager is started: a token gives the parameter error, while
    // null passes that check and fails at the start.
    EXPECT_EQ(userDic(h, record.window), TTS_ERR_INVALID_PARAMETER) << "nor is any token a window";
    EXPECT_EQ(close(h), TTS_OK);
}

// A dictionary with an invalid entry loads without it; the hook's warning and the query name the
// file, and a clean load clears the query's answer.
TEST_F(EngineLibrary, ADamagedDictionaryIsReportedToTheHookAndToTheQuery) {
    using RegisterFn = const TtsManagerServices* (*)(const TtsUserDicHook*);
    using WarningFn = int (*)(char*, uint32_t);
    using OpenFn = TtsStatus (*)(int32_t, uint32_t, TtsHandle*);
    using HandleFn = TtsStatus (*)(TtsHandle);
    auto registerHook = Find<RegisterFn>("EngineRegisterUserDicHook");
    auto warning = Find<WarningFn>("EngineUserDicWarning");
    auto open = Find<OpenFn>("tts_Open");
    auto close = Find<HandleFn>("tts_Close");
    ASSERT_NE(registerHook, nullptr);
    ASSERT_NE(warning, nullptr);

    // Static, because a lambda without captures can reach only variables of static storage. It is
    // cleared for the case that the test runs again in the same process.
    static std::vector<std::string> warnings;
    warnings.clear();
    TtsUserDicHook hook{};
    hook.dictionaryWarning = [](void*, const char* message) { warnings.emplace_back(message); };
    const TtsManagerServices* services = registerHook(&hook);
    TtsHandle h = 0;
    ASSERT_EQ(open(TTS_DEVICE_NONE, 0, &h), TTS_OK);
    // Keeps the path in force before the test, so that the end can restore it.
    char previous[256] = {};
    services->path(previous, sizeof previous);

    const std::string damaged = ::testing::TempDir() + "exports_damaged.dic";
    const std::string clean = ::testing::TempDir() + "exports_clean.dic";
    const auto write = [](const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // A failure here leaves only this lambda, not the test around it.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    using namespace std::string_literals;
    // The file is a run of NUL-terminated strings, each word followed by its phonemes. The s
    // suffix keeps the embedded NULs, where a plain literal would be cut at the first one.
    write(damaged, "CAT\0Ka1T\0DOG9\0Dw1G\0HORSE\0HO1RS\0"s);
    write(clean, "CAT\0Ka1T\0"s);
    const std::string expected = "The dictionary " + damaged + " may be corrupted!\nInvalid entries will be ignored!";

    ASSERT_EQ(services->setPath(damaged.c_str()), 1);
    services->reload();
    // Of the three entries only DOG9 is rejected; CAT and HORSE, on either side of it, are loaded.
    EXPECT_EQ(services->wordCount(), 2);
    EXPECT_EQ(warnings, std::vector<std::string>{expected});
    char text[256] = {};
    EXPECT_EQ(warning(text, sizeof text), 1);
    EXPECT_EQ(text, expected);
    char cut[16] = {};
    EXPECT_EQ(warning(cut, sizeof cut), 1);
    // A 16-byte buffer receives the first 15 characters and a NUL, and the answer is still 1.
    EXPECT_EQ(std::string(cut), expected.substr(0, sizeof cut - 1));
    // With no buffer the query only tells whether there is a warning.
    EXPECT_EQ(warning(nullptr, 0), 1);

    ASSERT_EQ(services->setPath(clean.c_str()), 1);
    services->reload();
    EXPECT_EQ(warnings.size(), 1u) << "a clean file warns of nothing";
    // The answer follows the latest load: it is now 0, and the text left from the earlier query is
    // replaced by an empty string.
    EXPECT_EQ(warning(text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    // The path is put back and loaded again before the hook is removed, so later tests find the
    // earlier dictionary in place.
    services->setPath(previous);
    services->reload();
    registerHook(nullptr);
    EXPECT_EQ(close(h), TTS_OK);
    std::remove(damaged.c_str());
    std::remove(clean.c_str());
}

// A program that returns from main with an instance open, and the user dictionary named in its
// settings holding entries, exits with status 0 and its buffered output whole: the process-wide
// tables outlive static destruction, so nothing is freed twice.
TEST(EngineExit, AProgramLeavingMainWithAnInstanceOpenExitsCleanly) {
    // Serves as the child's configuration directory, so it reads the settings written here and not
    // those of the user running the tests.
    const std::string home = ::testing::TempDir() + "exit_with_open_instance";
    const std::string config = home + "/sv_eng32";
    ::mkdir(home.c_str(), 0700);
    ::mkdir(config.c_str(), 0700);
    const std::string dictionary = home + "/words.dic";
    {
        using namespace std::string_literals;
        // Both streams close at the end of this block, so the files are complete before the first
        // child starts.
        std::ofstream out(dictionary, std::ios::binary);
        out << "HELLO\0hEl1o\0WORLD\0wU1rld\0"s;
        std::ofstream settings(config + "/settings.ini");
        settings << "[Software\\Marvessa\\TextToSpeech\\Dictionary]\nENGLISH=" << dictionary << "\n";
    }
    for (const char* mode : {"idle", "pulling", "speaking"}) {
        // The worker of an instance left open is never joined, which is what the thread
        // sanitizer would report.
        const char* tsan = std::getenv("TSAN_OPTIONS");
        // The option is added after any that are already set, so the caller's own sanitizer
        // options stay in force.
        const std::string tsanOptions = std::string(tsan != nullptr ? tsan : "") + ":report_thread_leaks=0";
        // exec replaces the shell with the helper, so a death by signal reaches pclose as a signal
        // and not as a shell's exit code. Error output is merged in, so a message from a crash or
        // a sanitizer also breaks the comparison below.
        const std::string command = "exec env XDG_CONFIG_HOME='" + home + "' TSAN_OPTIONS='" + tsanOptions +
                                    "' '" SV_EXIT_HELPER_PATH "' " + mode + " 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char chunk[256];
        while (const size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        // Waits for the child, after its output has been read to the end so that it cannot block
        // on a full pipe.
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << mode << ": ended by signal " << WTERMSIG(status) << "\n" << output;
        EXPECT_EQ(WEXITSTATUS(status), 0) << mode << "\n" << output;
        // Output to a pipe is held in the child's buffer until exit, so the line arrives only if
        // the exit gets as far as flushing it. Each mode is a new process, whose first handle is
        // 1.
        EXPECT_EQ(output, "left main with instance 1 open\n") << mode;
    }
    // rmdir removes only empty directories, so the files go first, then the inner directory and
    // last the outer one.
    std::remove((config + "/settings.ini").c_str());
    std::remove(dictionary.c_str());
    ::rmdir(config.c_str());
    ::rmdir(home.c_str());
}

}  // namespace
