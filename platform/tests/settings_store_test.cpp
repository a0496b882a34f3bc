// The settings store: round trips, names, corrupt and missing files, atomic replacement.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/tests/test_files.h"

namespace {

using platform::SettingsStore;
using platform_test::ReadText;
using platform_test::ScratchDirectory;
using platform_test::WriteText;

// Drives SettingsStore through real files in a scratch directory. Values go in through WriteString
// or as raw text from WriteText, and are checked through ReadString or as the bytes on disk. The
// store keeps no values in memory: each read parses the file again, so a second store on the same
// path sees what the first one wrote. The key path here is shared by the tests, which also vary
// its case or use other keys to check the matching.
constexpr const char* kDictionaryKey = "Software\\Marvessa\\TextToSpeech\\Dictionary";

TEST(SettingsStore, ValuesRoundTripAcrossStoresAndKeys)
{
    ScratchDirectory scratch;
    const std::string file = scratch.Path() + "nested/dir/settings.ini";  // directories are made
    {
        SettingsStore store(file);
        // A failed read must leave the caller's string alone, which this starting text makes
        // visible.
        std::string value = "untouched";
        EXPECT_FALSE(store.ReadString(kDictionaryKey, "ENGLISH", value));
        EXPECT_EQ(value, "untouched");
        ASSERT_TRUE(store.WriteString(kDictionaryKey, "ENGLISH", "/home/u/english.dic"));
        // Contains the three characters that are escaped, so the value has to stay on one line in
        // the file and still come back byte for byte.
        ASSERT_TRUE(store.WriteString(kDictionaryKey, "Other", "line\nbreak \\ and \r too"));
        // The same value name under another key must not touch the first entry. An empty value is
        // stored as "ENGLISH=" and still counts as present, unlike a missing one.
        ASSERT_TRUE(store.WriteString("Software\\Elsewhere", "ENGLISH", ""));
        // Has to replace the first entry's value. If it were added as a second entry, ReadString
        // would stop at the first match and return the old path below.
        ASSERT_TRUE(store.WriteString(kDictionaryKey, "english", "/srv/new.dic"));  // same value, other case
    }
    SettingsStore reopened(file);
    std::string value;
    ASSERT_TRUE(reopened.ReadString("software\\marvessa\\texttospeech\\DICTIONARY", "ENGLISH", value));
    EXPECT_EQ(value, "/srv/new.dic");
    ASSERT_TRUE(reopened.ReadString(kDictionaryKey, "Other", value));
    EXPECT_EQ(value, "line\nbreak \\ and \r too");
    ASSERT_TRUE(reopened.ReadString("Software\\Elsewhere", "ENGLISH", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(reopened.ReadString("Software\\Missing", "ENGLISH", value));
}

TEST(SettingsStore, GoodLinesAreReadAroundAMarkCommentsAndBadLines)
{
    ScratchDirectory scratch;
    const std::string file = scratch.Path() + "settings.ini";
    const std::string key = "[Software\\Marvessa\\TextToSpeech\\Dictionary]\n";
    struct Case {
        std::string contents;
        const char* value;  // null: no value
    };
    // A bad value line is dropped alone, but a broken key line clears the current key, so the
    // well-formed value under it is dropped too. The lone "[" has no closing bracket and takes the
    // same path.
    const Case cases[] = {
        {"\xEF\xBB\xBF" + key + "ENGLISH=/x\n", "/x"},                        // UTF-8 byte-order mark
        {"; written by hand\n" + key + "# the dictionary\nENGLISH=/x\n", "/x"},  // comments
        {key + "no equals sign\n=nameless\nENGLISH=/x\n", "/x"},               // bad lines before it
        {key + "ENGLISH=/x\n" + std::string(1, '\0') + "junk", "/x"},           // a NUL line after it
        {key + "ENGLISH=/x\\q\n", nullptr},                                     // unknown escape
        {key + "ENGLISH=/a" + std::string(1, '\0') + "b\n", nullptr},           // a NUL in the value
        {"ENGLISH=/x\n", nullptr},                                                // value before any key
        {"[Software\\Marvessa\\TextToSpeech\\Dictionary\nENGLISH=/x\n", nullptr},  // unclosed key
        {"[\nENGLISH=/x\n", nullptr},
    };
    for (const Case& c : cases) {
        WriteText(file, c.contents);
        SettingsStore store(file);
        std::string value;
        EXPECT_EQ(store.ReadString(kDictionaryKey, "ENGLISH", value), c.value != nullptr) << c.contents;
        if (c.value != nullptr) {
            EXPECT_EQ(value, c.value) << c.contents;
        }
    }

    // A write keeps the good values of such a file.
    WriteText(file, "; comment\n" + key + "Other=kept\nbad line\nENGLISH=/old\n");
    // The file is rebuilt from the parsed entries, so the comment and the bad line disappear while
    // "Other=kept" survives beside the replaced value.
    SettingsStore store(file);
    ASSERT_TRUE(store.WriteString(kDictionaryKey, "ENGLISH", "/fresh.dic"));
    std::string value;
    ASSERT_TRUE(store.ReadString(kDictionaryKey, "ENGLISH", value));
    EXPECT_EQ(value, "/fresh.dic");
    ASSERT_TRUE(store.ReadString(kDictionaryKey, "Other", value));
    EXPECT_EQ(value, "kept");
}

TEST(SettingsStore, AnUnreadableFileCountsAsNoValue)
{
    ScratchDirectory scratch;
    // A directory where the file should be: no value, and writing fails without harm.
    const std::string directory = scratch.Path() + "dir.ini";
    ASSERT_TRUE(platform::MakeDirectories(directory));
    SettingsStore blocked(directory);
    std::string value;
    EXPECT_FALSE(blocked.ReadString(kDictionaryKey, "ENGLISH", value));
    // The temporary file can be written beside the directory, but renaming a regular file over a
    // directory fails, and that error makes the call return false.
    EXPECT_FALSE(blocked.WriteString(kDictionaryKey, "ENGLISH", "/x"));
}

TEST(SettingsStore, RefusesNamesTheFileCannotHoldAndLeavesNoTemporaryFiles)
{
    ScratchDirectory scratch;
    const std::string file = scratch.Path() + "settings.ini";
    SettingsStore store(file);
    ASSERT_TRUE(store.WriteString(kDictionaryKey, "ENGLISH", "/a.dic"));
    // Taken after one good write, to show that the refused calls below change no byte.
    const std::string before = ReadText(file);

    // Names and value are checked before the file is read or replaced, so a refusal costs no
    // write.
    EXPECT_FALSE(store.WriteString("", "ENGLISH", "/x"));
    EXPECT_FALSE(store.WriteString("Key]", "ENGLISH", "/x"));
    EXPECT_FALSE(store.WriteString("Key\nNext", "ENGLISH", "/x"));
    EXPECT_FALSE(store.WriteString(kDictionaryKey, "", "/x"));
    EXPECT_FALSE(store.WriteString(kDictionaryKey, "A=B", "/x"));
    // Written out, this name would start its line with "[" and be read back as a key line.
    EXPECT_FALSE(store.WriteString(kDictionaryKey, "[A", "/x"));
    // The explicit length of 4 keeps the NUL and the "y"; without it the string would end at "/x",
    // an acceptable value.
    EXPECT_FALSE(store.WriteString(kDictionaryKey, "ENGLISH", std::string("/x\0y", 4)));
    EXPECT_EQ(ReadText(file), before);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"settings.ini"});
}

}  // namespace
