#include "story/ObjectPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::ObjectPool;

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
    Counted* reused = pool.Make(); // takes the destroyed object's block
    EXPECT_EQ(reused, marked);
    EXPECT_FALSE(pool.IsMarked(reused));
}

TEST(ObjectPool, ReusesBlocksAndReleasesEmptyChunks) {
    const int before = Counted::alive;
    ObjectPool<Counted> pool;
    std::vector<Counted*> objects;
    for (int i = 0; i < 20000; ++i) {
        objects.push_back(pool.Make());
    }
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
