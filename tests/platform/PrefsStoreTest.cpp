#include "platform/PrefsStore.hpp"

#include <gtest/gtest.h>

using reef::MemoryPrefsStore;

TEST(PrefsStore, AGetOfAMissingKeyOrTheWrongKindAnswersTheDefault) {
    MemoryPrefsStore s;
    s.setInt("COINS", 5);
    s.setFloat("VOLUME", 0.5f);
    s.setString("NAME", "Sea 1");
    EXPECT_EQ(s.getInt("COINS"), 5) << "a put is read back before the save";
    EXPECT_EQ(s.getFloat("COINS", -1), -1) << "an int is not a float";
    EXPECT_EQ(s.getString("COINS", "none"), "none");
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

    s.deleteAll();
    s.setInt("C", 3);
    EXPECT_FALSE(s.hasKey("B"));
    EXPECT_TRUE(s.hasKey("C")) << "a put after delete-all stands";
    ASSERT_TRUE(s.save());
    EXPECT_EQ(s.committed().size(), 1u);
    EXPECT_EQ(s.getInt("C"), 3);
}
