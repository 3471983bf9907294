/*
 * Checks that a store's pending changes lie over its committed values: reads see a put or delete
 * at once, while the committed values change only when a save succeeds. The first two tests use
 * the memory store, and the last derives a store whose commit can be made to fail. Each test
 * builds its own store, so no keys carry over between them.
 */
#include "platform/PrefsStore.hpp"

#include "platform/Log.hpp"

#include <gtest/gtest.h>

using reef::Log;
using reef::MemoryPrefsStore;
using reef::PrefsStore;

TEST(PrefsStore, AGetOfAMissingKeyOrTheWrongKindAnswersTheDefault) {
    MemoryPrefsStore s;
    s.setInt("COINS", 5);
    s.setFloat("VOLUME", 0.5f);
    s.setString("NAME", "Sea 1");
    EXPECT_EQ(s.getInt("COINS"), 5) << "a put is read back before the save";
    EXPECT_EQ(s.getFloat("COINS", -1), -1) << "an int is not a float";
    EXPECT_EQ(s.getString("COINS", "none"), "none");
    // The default 7 could not come from converting the stored 0.5, so a pass shows that the kind
    // was checked.
    EXPECT_EQ(s.getInt("VOLUME", 7), 7);
    EXPECT_EQ(s.getFloat("VOLUME"), 0.5f);
    EXPECT_EQ(s.getInt("NAME", 3), 3);
    EXPECT_EQ(s.getString("NAME"), "Sea 1");
    EXPECT_EQ(s.getInt("MISSING", 9), 9);
    EXPECT_FALSE(s.hasKey("MISSING"));
}

TEST(PrefsStore, DeletesArePendingUntilTheSave) {
    MemoryPrefsStore s;
    s.setInt("A", 1);
    s.setInt("B", 2);
    ASSERT_TRUE(s.save());
    s.deleteKey("A");
    EXPECT_FALSE(s.hasKey("A")) << "reads see the pending delete";
    EXPECT_EQ(s.committed().count("A"), 1u) << "the committed values do not change before the save";
    ASSERT_TRUE(s.save());
    EXPECT_EQ(s.committed().count("A"), 0u);

    // The order matters: B is committed and goes, while C is put afterwards and must be the one
    // key left.
    s.deleteAll();
    s.setInt("C", 3);
    EXPECT_FALSE(s.hasKey("B"));
    EXPECT_TRUE(s.hasKey("C")) << "a put after delete-all stands";
    ASSERT_TRUE(s.save());
    EXPECT_EQ(s.committed().size(), 1u);
    EXPECT_EQ(s.getInt("C"), 3);
}

TEST(PrefsStore, AFailedSaveIsReportedAtOnceButNotAgainUntilASaveWorks) {
    // Fails while `broken` is set, and says so in one line on the standard error the first time.
    class FlakyStore : public PrefsStore {
    public:
        bool broken = true;
        int reports = 0;

    protected:
        bool commit(bool, const std::map<std::string, Pending, std::less<>>&, std::string& why) override {
            why = "disk full";
            return !broken;
        }
        void reportFailure(const std::string& why) override {
            ++reports;
            // Passed on so that the base's own report still runs; the override only adds the
            // count.
            PrefsStore::reportFailure(why);
        }
    } store;
    Log::take();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        store.setInt("COINS", frame);
        EXPECT_FALSE(store.save()) << "frame " << frame;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.reports, 1) << "once, not on every frame";
    EXPECT_NE(err.find("could not be saved (disk full)"), std::string::npos) << err;
    EXPECT_EQ(store.failedSaves(), 3) << "runners count every one";
    EXPECT_TRUE(Log::contains("Preferences not saved: disk full"));
    // The loop put 0, 1 and 2 under one key and no commit took them, so the last put is read.
    EXPECT_EQ(store.getInt("COINS"), 2) << "the change is still pending, not lost";
    store.broken = false;
    EXPECT_TRUE(store.save());
    store.broken = true;
    store.setInt("COINS", 9);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.reports, 2) << "a new run of failures is reported again";
}
