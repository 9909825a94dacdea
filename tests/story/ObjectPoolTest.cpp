#include "story/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::ObjectPool;

// The counter is shared by the whole process, so tests compare it with a value taken at their
// start.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    double payload[4] = {};
};

TEST(ObjectPool, KnowsItsLiveObjectsWithoutReadingAddresses) {
    ObjectPool<Counted> pool;
    Counted* a = pool.Make();
    Counted* b = pool.Make();
    EXPECT_EQ(pool.LiveObjectAt(a), a);
    // An address in the middle of an object resolves to the object's start.
    EXPECT_EQ(pool.LiveObjectAt(&b->payload[2]), b); // inside the object
    Counted outside;
    EXPECT_EQ(pool.LiveObjectAt(&outside), nullptr);
    EXPECT_EQ(pool.LiveObjectAt(nullptr), nullptr);
    pool.Destroy(a);
    EXPECT_EQ(pool.LiveObjectAt(a), nullptr);
    EXPECT_EQ(pool.LiveCount(), 1u);
}

// A mark belongs to one live object: new objects, destroyed ones and foreign addresses have none.
TEST(ObjectPool, MarksStayWithTheirLiveObjects) {
    ObjectPool<Counted> pool;
    Counted* marked = pool.Make();
    Counted* plain = pool.Make();
    EXPECT_FALSE(pool.IsMarked(marked));
    pool.SetMark(marked, true);
    EXPECT_TRUE(pool.IsMarked(marked));
    EXPECT_FALSE(pool.IsMarked(plain));
    Counted outside;
    EXPECT_FALSE(pool.IsMarked(&outside));
    pool.SetMark(plain, true);
    pool.SetMark(plain, false);
    EXPECT_FALSE(pool.IsMarked(plain));
    pool.Destroy(marked);
    EXPECT_FALSE(pool.IsMarked(marked));
    ObjectPool<Counted> unquarantined(0);
    Counted* first = unquarantined.Make();
    unquarantined.SetMark(first, true);
    unquarantined.Destroy(first);
    Counted* reused = unquarantined.Make(); // takes the destroyed object's block
    EXPECT_EQ(reused, first);
    EXPECT_FALSE(unquarantined.IsMarked(reused));
}

// No new object takes the block of one of the last `quarantine` objects destroyed, which stay
// dead to LiveObjectAt; older blocks are used again, so the pool does not grow.
TEST(ObjectPool, TheLastDestroyedBlocksAreNotReused) {
    constexpr size_t kQuarantine = 5;
    ObjectPool<Counted> pool(kQuarantine);
    EXPECT_EQ(pool.QuarantineSize(), kQuarantine);
    std::deque<Counted*> live;
    std::deque<Counted*> destroyed; // the last kQuarantine, newest at the back
    std::set<Counted*> everUsed;
    for (int step = 0; step < 2000; ++step) {
        // Three live objects on average: make two, destroy the oldest two, with a twist.
        const int makes = step % 3 == 0 ? 1 : 2;
        for (int i = 0; i < makes; ++i) {
            Counted* made = pool.Make();
            EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), made), 0) << step;
            live.push_back(made);
            everUsed.insert(made);
        }
        while (live.size() > 3) {
            pool.Destroy(live.front());
            destroyed.push_back(live.front());
            live.pop_front();
            if (destroyed.size() > kQuarantine) {
                destroyed.pop_front();
            }
        }
        for (Counted* gone : destroyed) {
            ASSERT_EQ(pool.LiveObjectAt(gone), nullptr) << step;
        }
    }
    // The first chunk (16 blocks) holds the live objects and the quarantine.
    EXPECT_LE(everUsed.size(), 16u);
}

TEST(ObjectPool, ReusesBlocksAndReleasesEmptyChunks) {
    const int before = Counted::alive;
    ObjectPool<Counted> pool;
    std::vector<Counted*> objects;
    for (int i = 0; i < 20000; ++i) {
        objects.push_back(pool.Make());
    }
    // A set drops equal pointers, so equal sizes mean that no two live objects share an address.
    EXPECT_EQ(std::set<Counted*>(objects.begin(), objects.end()).size(), objects.size());
    EXPECT_EQ(Counted::alive - before, 20000);
    for (Counted* object : objects) {
        pool.Destroy(object);
    }
    EXPECT_EQ(Counted::alive, before);
    for (Counted* object : objects) {
        EXPECT_EQ(pool.LiveObjectAt(object), nullptr);
    }
    // Everything made again after the pool emptied is live and distinct.
    std::set<Counted*> again;
    for (int i = 0; i < 5000; ++i) {
        again.insert(pool.Make());
    }
    EXPECT_EQ(again.size(), 5000u);
    for (Counted* object : again) {
        EXPECT_EQ(pool.LiveObjectAt(object), object);
    }
}

TEST(ObjectPool, DestroyingThePoolDestroysWhatIsLeft) {
    const int before = Counted::alive;
    {
        ObjectPool<Counted> pool;
        for (int i = 0; i < 100; ++i) {
            pool.Make();
        }
    }
    EXPECT_EQ(Counted::alive, before);
}

} // namespace
} // namespace TAVRO::Test
