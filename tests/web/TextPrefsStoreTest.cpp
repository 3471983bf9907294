/*
 * Tests a preferences store that keeps all its values as one text under one key. MapSlots plays
 * the browser's storage, and most tests save through one store and then open a second on the same
 * slots, so that what they check has really gone through the text. The later tests cover damaged
 * text, which has to be kept under a backup key, and storage that refuses writes.
 */
#include "TextPrefsStore.hpp"

#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <map>

namespace reef::web {
namespace {

// Local storage in a map; `full` makes every write fail, as a browser with a full quota does.
class MapSlots : public TextSlots {
public:
    std::optional<std::string> read(const std::string& key) override {
        auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // A refused write changes neither the texts nor the count, so `writes` tells how many writes
    // succeeded.
    bool write(const std::string& key, const std::string& text) override {
        if (full)
            return false;
        texts[key] = text;
        ++writes;
        return true;
    }
    std::map<std::string, std::string> texts;
    bool full = false;
    int writes = 0;
};

constexpr const char* key = "reefhunt.prefs";

class TextPrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::take(); }
    MapSlots slots;
    std::string notice;
};

// The first store lives in an inner block, so the second can get its values only from the slots.
// The name carries quotes and a multi-byte character to test escaping, and "gone" is saved once
// before its deletion, so the second save has to remove it from the stored text.
TEST_F(TextPrefsStoreTest, SavedValuesComeBackWithTheirKindsInANewStore) {
    {
        TextPrefsStore s(slots, key, notice);
        s.setInt("coins", 1250);
        s.setFloat("volume", 2.0f);
        s.setString("name", "Mina \"the diver\" \xF0\x9F\x90\xA0");
        s.setInt("gone", 1);
        ASSERT_TRUE(s.save());
        s.deleteKey("gone");
        ASSERT_TRUE(s.save());
    }
    TextPrefsStore again(slots, key, notice);
    EXPECT_TRUE(notice.empty()) << notice;
    EXPECT_EQ(again.getInt("coins"), 1250);
    // A whole float stays a float, not an int that getFloat would not answer.
    EXPECT_EQ(again.getFloat("volume", -1), 2.0f);
    // Kinds are kept apart: asking for the float as an int gives the caller's default, -1.
    EXPECT_EQ(again.getInt("volume", -1), -1);
    EXPECT_EQ(again.getString("name"), "Mina \"the diver\" \xF0\x9F\x90\xA0");
    EXPECT_FALSE(again.hasKey("gone"));
}

TEST_F(TextPrefsStoreTest, OneSaveIsOneWriteOfTheWholeStore) {
    TextPrefsStore s(slots, key, notice);
    s.setInt("a", 1);
    s.setInt("b", 2);
    s.setString("c", "x");
    ASSERT_TRUE(s.save());
    EXPECT_EQ(slots.writes, 1) << "a save must replace the text at once, never key by key";
    // Clearing and then setting one value shows that a save also drops the old keys instead of
    // merging with them.
    s.deleteAll();
    s.setInt("d", 4);
    ASSERT_TRUE(s.save());
    TextPrefsStore again(slots, key, notice);
    EXPECT_FALSE(again.hasKey("a"));
    EXPECT_EQ(again.getInt("d"), 4);
}

TEST_F(TextPrefsStoreTest, ADamagedTextIsKeptAsideAndTheGameStartsAfresh) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The cases go from text that doesn't parse to valid JSON of the wrong shape. 99999999999 is a
    // proper JSON number but lies above 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"cut short", R"({"ints":{"coins":12)"},
        {"not an object", "[1,2,3]"},
        {"a table of the wrong kind", R"({"ints":[1]})"},
        {"a value of the wrong kind", R"({"ints":{"coins":"many"}})"},
        {"an int out of range", R"({"ints":{"coins":99999999999}})"},
        {"not JSON at all", "\x01\x02 garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own slots; in shared ones the first backup would take the ".damaged"
        // name and later cases would get another.
        MapSlots fresh;
        fresh.texts[key] = c.text;
        TextPrefsStore s(fresh, key, notice);
        EXPECT_TRUE(s.committed().empty());
        ASSERT_EQ(s.backupKey(), std::string(key) + ".damaged");
        EXPECT_EQ(fresh.texts[s.backupKey()], c.text);
        EXPECT_NE(notice.find(s.backupKey()), std::string::npos) << notice;
        s.setInt("coins", 5);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(fresh.texts[s.backupKey()], c.text) << "the damaged text must survive the next save";
    }
}

// With ".damaged" already taken, the store has to move on to ".damaged2" and leave the older
// backup as it was.
TEST_F(TextPrefsStoreTest, ASecondDamagedTextDoesNotReplaceTheFirstBackup) {
    slots.texts[key] = "first damage";
    slots.texts[std::string(key) + ".damaged"] = "older damage";
    TextPrefsStore s(slots, key, notice);
    EXPECT_EQ(s.backupKey(), std::string(key) + ".damaged2");
    EXPECT_EQ(slots.texts[std::string(key) + ".damaged"], "older damage");
    EXPECT_EQ(slots.texts[std::string(key) + ".damaged2"], "first damage");
}

TEST_F(TextPrefsStoreTest, AFullStorageFailsTheSaveWithOneLineAndKeepsTheOldText) {
    TextPrefsStore s(slots, key, notice);
    s.setInt("coins", 10);
    ASSERT_TRUE(s.save());
    std::string before = slots.texts[key];
    slots.full = true;
    s.setInt("coins", 20);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(slots.texts[key], before);
    // SetUp emptied the log, so this comparison also proves that the failed save logged exactly
    // one line and the earlier good save none.
    EXPECT_EQ(Log::take(), std::vector<std::string>{"Preferences not saved: the browser's storage is full"});
    // The change is still pending, so the next save after space was freed keeps it.
    slots.full = false;
    EXPECT_TRUE(s.save());
    TextPrefsStore again(slots, key, notice);
    EXPECT_EQ(again.getInt("coins"), 20);
}

// Storage is full while the store is being opened, so no backup can be made. Freeing space
// afterwards doesn't lift the block: save still fails, because writing would destroy the only copy
// of the damaged text.
TEST_F(TextPrefsStoreTest, ADamagedTextThatCannotBeKeptAsideIsNeverOverwritten) {
    slots.texts[key] = "damaged";
    slots.full = true;
    TextPrefsStore s(slots, key, notice);
    EXPECT_FALSE(notice.empty());
    slots.full = false;
    s.setInt("coins", 1);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(slots.texts[key], "damaged");
}

} // namespace
} // namespace reef::web
