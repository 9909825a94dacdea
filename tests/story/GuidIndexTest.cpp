/*
 * Checks an index from GUID to object pointer by running the same operations on it and on a
 * std::map with the library's GUID order. After inserts, single erasures, bulk removal and
 * clearing, both must agree on size, on lookups and on the order of the walk. The objects are
 * plain ints owned by the tests, and only their addresses matter. Fixed seeds make each run repeat
 * the same steps.
 */
#include "story/GuidIndex.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::GuidIndex;
using TAVRO::Platform::GuidOrder;

// Spreads d4 over Data4 with the lowest byte first: 0xFF sets byte 0 to 255, and
// 0x0100000000000000 sets byte 7 to 1.
GUID MakeGuid(uint32_t d1, uint64_t d4) {
    GUID g{d1, 0, 0, {}};
    for (int i = 0; i < 8; ++i) {
        g.Data4[i] = static_cast<uint8_t>(d4 >> (8 * i));
    }
    return g;
}

// Many inserts and erases against std::map: every lookup agrees, and InOrder walks in GUID order
// (Data4 compared as a little-endian number, so byte 7 decides first).
TEST(GuidIndex, AgreesWithOrderedMapUnderInsertAndErase) {
    std::mt19937_64 random(7);
    // This vector is never resized, so the pointers kept in the index and in the map stay valid.
    std::vector<int> objects(2000);
    GuidIndex<int> index;
    std::map<GUID, int*, GuidOrder> reference;
    // Holds exactly the ids now in the index, so that an erase can pick an existing one at random.
    std::vector<GUID> ids;
    for (int step = 0; step < 20000; ++step) {
        // About two steps in three insert, so the index grows over the run. An empty list forces
        // an insert, which also keeps the modulo by ids.size() below from dividing by zero.
        const bool insert = ids.empty() || random() % 3 != 0;
        if (insert) {
            // Few distinct Data1 values, so many ids differ only in Data4.
            const GUID id = MakeGuid(static_cast<uint32_t>(random() % 4), random() % 5000);
            // Several ids may share one object; entries are told apart by id, not by pointer.
            int* object = &objects[random() % objects.size()];
            // Only 4 * 5000 = 20000 different ids can occur, so repeats are common. emplace keeps
            // the first object for an id, and Insert must refuse in the same cases.
            const bool fresh = reference.emplace(id, object).second;
            ASSERT_EQ(index.Insert(id, object), fresh);
            if (fresh) {
                ids.push_back(id);
            }
        } else {
            const size_t which = random() % ids.size();
            ASSERT_TRUE(index.Erase(ids[which]));
            // Erasing the same id again must report that it is gone.
            ASSERT_FALSE(index.Erase(ids[which]));
            reference.erase(ids[which]);
            // The last id fills the gap, which removes an entry without shifting the rest; the
            // order of this list does not matter.
            ids[which] = ids.back();
            ids.pop_back();
        }
        if (step % 1000 == 0) {
            for (const GUID& id : ids) {
                ASSERT_EQ(index.Find(id), reference.at(id));
            }
        }
    }
    ASSERT_EQ(index.Size(), reference.size());
    // The map already walks in GuidOrder, so its values in turn are the expected result of
    // InOrder.
    std::vector<int*> expected;
    for (const auto& entry : reference) {
        expected.push_back(entry.second);
    }
    EXPECT_EQ(index.InOrder(), expected);
}

// Dropping entries in bulk, by a predicate and all at once, leaves an index that agrees with the
// map and goes on inserting and erasing in the table it kept.
TEST(GuidIndex, RetainIfAndClearKeepAgreeingWithOrderedMap) {
    std::mt19937_64 random(11);
    std::vector<int> objects(4000);
    GuidIndex<int> index;
    std::map<GUID, int*, GuidOrder> reference;
    // A failed ASSERT inside a lambda returns from the lambda only, so the test itself carries on
    // after it.
    auto fill = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const GUID id = MakeGuid(static_cast<uint32_t>(random() % 3), random());
            int* object = &objects[random() % objects.size()];
            ASSERT_EQ(index.Insert(id, object), reference.emplace(id, object).second);
        }
    };
    // Comparing sizes first catches extra entries in the index, which looking up only the map's
    // ids would miss.
    auto agree = [&] {
        ASSERT_EQ(index.Size(), reference.size());
        for (const auto& [id, object] : reference) {
            ASSERT_EQ(index.Find(id), object);
        }
        std::vector<int*> expected;
        for (const auto& entry : reference) {
            expected.push_back(entry.second);
        }
        ASSERT_EQ(index.InOrder(), expected);
    };
    // Objects are drawn at random from 4000, so this keeps the entries pointing at the first 2000,
    // about half of them.
    const auto inFirstHalf = [&](int* object) { return object < &objects[objects.size() / 2]; };
    struct Step {
        const char* what;
        int inserts;
        bool clear;
    };
    // The steps run on one index, each starting from what the last one left. The clear step
    // inserts nothing and empties what the refill kept.
    const Step steps[] = {{"retain after filling", 3000, false},
                          {"retain after refilling what remained", 1000, false},
                          {"clear", 0, true},
                          {"retain after filling the cleared table", 3000, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        fill(step.inserts);
        if (step.clear) {
            index.Clear();
            reference.clear();
            EXPECT_TRUE(index.Empty());
            EXPECT_EQ(index.Find(MakeGuid(0, 0)), nullptr);
        } else {
            index.RetainIf(inFirstHalf);
            // Does to the map what RetainIf does to the index. erase returns the following entry,
            // so the loop must not advance again after it.
            for (auto entry = reference.begin(); entry != reference.end();) {
                entry = inFirstHalf(entry->second) ? std::next(entry) : reference.erase(entry);
            }
        }
        agree();
        // Single erasures still find what they move.
        for (int i = 0; i < 50 && !reference.empty(); ++i) {
            const GUID id = reference.begin()->first;
            ASSERT_TRUE(index.Erase(id));
            reference.erase(reference.begin());
        }
        agree();
    }
}

TEST(GuidIndex, OrdersData4ByItsMostSignificantByteFirst) {
    int a = 0;
    int b = 0;
    GuidIndex<int> index;
    // As bytes, a's Data4 starts higher; as a little-endian number, b's is larger.
    ASSERT_TRUE(index.Insert(MakeGuid(1, 0x00000000000000FFULL), &a));
    // b's number is 2 to the power 56 and a's is 255, so a comes first.
    ASSERT_TRUE(index.Insert(MakeGuid(1, 0x0100000000000000ULL), &b));
    EXPECT_EQ(index.InOrder(), (std::vector<int*>{&a, &b}));
}

TEST(GuidIndex, RefusesNullObjectsAndDuplicateIds) {
    int a = 0;
    GuidIndex<int> index;
    EXPECT_FALSE(index.Insert(MakeGuid(1, 1), nullptr));
    EXPECT_TRUE(index.Insert(MakeGuid(1, 1), &a));
    // Even the identical pair of id and object is refused the second time.
    EXPECT_FALSE(index.Insert(MakeGuid(1, 1), &a));
    EXPECT_EQ(index.Size(), 1u);
    // This id differs from the stored one in Data4 only and must not be found.
    EXPECT_EQ(index.Find(MakeGuid(1, 2)), nullptr);
}

} // namespace
} // namespace TAVRO::Test
