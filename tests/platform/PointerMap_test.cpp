#include "platform/PointerMap.h"

#include <gtest/gtest.h>

#include <unordered_map>
#include <vector>

// Neighbouring addresses (one array) land in clusters; the table grows past
// its reserve and keeps every value, first value wins as with try_emplace.
TEST(PointerMapTest, AgreesWithANodeMapThroughGrowth) {
    std::vector<int> cells(5000);
    PointerMap<int> map;
    std::unordered_map<const void*, int> expected;
    map.Reserve(10);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const void* key = &cells[(i * 7919) % cells.size()];
        const auto [value, added] = map.TryEmplace(key, static_cast<int>(i));
        const auto [it, addedExpected] = expected.try_emplace(key, static_cast<int>(i));
        ASSERT_EQ(added, addedExpected) << i;
        ASSERT_EQ(*value, it->second) << i;
        *value += 1; // the returned place is the stored value
        it->second += 1;
        // An earlier key is still found after the table grew.
        const void* earlier = &cells[((i / 2) * 7919) % cells.size()];
        ASSERT_NE(map.Find(earlier), nullptr) << i;
        ASSERT_EQ(*map.Find(earlier), expected.at(earlier)) << i;
    }
    EXPECT_EQ(map.Size(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(*map.Find(key), value);
    // A second TryEmplace of a key keeps its value.
    const auto [again, addedAgain] = map.TryEmplace(&cells[0], -5);
    EXPECT_FALSE(addedAgain);
    EXPECT_EQ(*again, expected.at(&cells[0]));
    int outside = 0;
    EXPECT_EQ(map.Find(&outside), nullptr);
    EXPECT_EQ(PointerMap<int>().Find(&outside), nullptr); // an empty table
}

// Cleared, the table finds none of its keys and takes them again as new.
TEST(PointerMapTest, ClearForgetsEveryKey) {
    std::vector<int> cells(100);
    PointerMap<int> map;
    map.Clear(); // an empty table stays empty
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(map.TryEmplace(&cells[i], round).second);
        EXPECT_EQ(map.Size(), cells.size());
        EXPECT_EQ(*map.Find(&cells[99]), round);
        map.Clear();
        EXPECT_EQ(map.Size(), 0u);
        for (const int& cell : cells) EXPECT_EQ(map.Find(&cell), nullptr);
    }
}
