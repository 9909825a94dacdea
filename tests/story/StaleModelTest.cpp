// Random runs of store and list operations checked against a model of the deletion rules. The
// runs hand stale pointers (to any of the last ObjectPool::kStoreQuarantine objects destroyed of
// their kind) to every Delete and list them in parents, and check that no new object, whether
// made directly or by a copy, lands where one of those was: every such Delete answers false and
// changes nothing, every remove-all and cascade that meets one stops there, and the store's
// indices and lists stay exactly as the model says.
#include "StoreFixture.h"
#include "StoreKinds.h"

#include "story/ObjectPool.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace TAVRO::Test {
namespace {

namespace K = StoreKinds;
using TAVRO::APP::System::CStoryImp;
using TAVRO::APP::System::IStory;
using TAVRO::APP::System::ObjectPool;

constexpr size_t kQuarantine = ObjectPool<CStoryImp::CDataCameraPathPointImp>::kStoreQuarantine;

enum class Kind { Point, Path, Captions, Stream, Window, Channel, Story, Book };
constexpr int kDeletableKinds = 7; // all but the book
constexpr Kind kParents[] = {Kind::Path, Kind::Stream, Kind::Channel, Kind::Story, Kind::Book};

Kind ChildOf(Kind parent) {
    switch (parent) {
    case Kind::Path:
        return Kind::Point;
    case Kind::Stream:
        return Kind::Captions;
    case Kind::Channel:
        return Kind::Window;
    case Kind::Story:
        return Kind::Channel;
    default:
        return Kind::Story;
    }
}

bool Lists(Kind kind) {
    return std::find(std::begin(kParents), std::end(kParents), kind) != std::end(kParents);
}

// Calls `f` with the StoreKinds type of a deletable kind.
template <class F> decltype(auto) OnKind(Kind kind, F&& f) {
    switch (kind) {
    case Kind::Point:
        return f(K::Points{});
    case Kind::Path:
        return f(K::Paths{});
    case Kind::Captions:
        return f(K::Captions{});
    case Kind::Stream:
        return f(K::Streams{});
    case Kind::Window:
        return f(K::Windows{});
    case Kind::Channel:
        return f(K::Channels{});
    default:
        return f(K::Stories{});
    }
}

// Calls `f` with the StoreKinds type of a listing kind.
template <class F> decltype(auto) OnParent(Kind kind, F&& f) {
    switch (kind) {
    case Kind::Path:
        return f(K::Paths{});
    case Kind::Stream:
        return f(K::Streams{});
    case Kind::Channel:
        return f(K::Channels{});
    case Kind::Story:
        return f(K::Stories{});
    default:
        return f(K::Book{});
    }
}

// The model holds every object as the address of its data interface, as a plug-in holds it, and
// turns it back into that interface without a checked cast: the object may be destroyed.
using Address = void*;
template <class Ops> typename Ops::Object* As(Address object) {
    return static_cast<typename Ops::Object*>(object);
}

class StaleModel : public StoreTest {
protected:
    enum class State { Indexed, Unindexed, Destroyed };
    struct Modelled {
        Kind kind;
        State state;
        GUID id;
        std::vector<Address> list;
        size_t alivePlace; // in alive_[kind]
    };

    void SetUp() override {
        StoreTest::SetUp();
        for (int k = 0; k < kDeletableKinds; ++k) {
            baseline_[k] = IndexSize(static_cast<Kind>(k));
        }
        book_ = store->GetStoryBook();
        objects_[book_] = Modelled{Kind::Book, State::Indexed, book_->GetID(), {}, 0};
    }

    void TearDown() override {
        // Remove-alls that meet stale pointers stop early; each DeleteAll takes what failed out
        // of its index, so a few of them empty the store for the next test.
        for (int i = 0; i < 4 && !store->DeleteAll(); ++i) {
        }
        EXPECT_TRUE(store->DeleteAll());
    }

    // --- the store --------------------------------------------------------------------------

    size_t IndexSize(Kind kind) const {
        return OnKind(kind, [this](auto ops) { return decltype(ops)::Index(*store).Size(); });
    }
    Address RealMake(Kind kind) {
        return OnKind(kind, [this](auto ops) -> Address { return decltype(ops)::Make(*store); });
    }
    bool RealDelete(Kind kind, Address object, bool cascade) {
        return OnKind(kind, [&](auto ops) {
            using Ops = decltype(ops);
            return Ops::Delete(*store, As<Ops>(object), cascade);
        });
    }
    bool RealAppend(Kind kind, Address parent, Address child) {
        return OnParent(kind, [&](auto ops) {
            using Ops = decltype(ops);
            return Ops::Append(As<Ops>(parent), As<typename Ops::Child>(child));
        });
    }
    bool RealRemove(Kind kind, Address parent, uint32_t index) {
        return OnParent(kind, [&](auto ops) {
            using Ops = decltype(ops);
            return Ops::Remove(As<Ops>(parent), index);
        });
    }
    bool RealRemoveAll(Kind kind, Address parent) {
        return OnParent(kind, [&](auto ops) {
            using Ops = decltype(ops);
            return Ops::RemoveAll(As<Ops>(parent));
        });
    }
    bool RealCopy(Kind kind, Address self, Address other) {
        return OnKind(kind, [&](auto ops) {
            using Ops = decltype(ops);
            return Ops::Copy(As<Ops>(self), As<Ops>(other));
        });
    }
    int RealCount(Kind kind, Address parent) {
        return OnParent(kind, [&](auto ops) {
            using Ops = decltype(ops);
            return Ops::Count(As<Ops>(parent));
        });
    }
    Address RealAt(Kind kind, Address parent, uint32_t index) {
        return OnParent(kind, [&](auto ops) -> Address {
            using Ops = decltype(ops);
            return Ops::At(As<Ops>(parent), index);
        });
    }
    Address RealIndexed(Kind kind, const GUID& id) {
        return OnKind(kind,
                      [&](auto ops) -> Address { return decltype(ops)::Index(*store).Find(id); });
    }

    // --- the model ----------------------------------------------------------------------------

    Modelled& At(Address object) { return objects_.at(object); }

    // Takes in an object the store just made (directly or by a copy): it must not lie where one
    // of the last kQuarantine objects destroyed of any kind lay, nor where a live one is.
    void Made(Kind kind, Address object) {
        ASSERT_NE(object, nullptr);
        const auto known = objects_.find(object);
        if (known != objects_.end()) {
            ASSERT_EQ(known->second.state, State::Destroyed) << "made over a live object";
        }
        ASSERT_EQ(recent_.count(object), 0u) << "made over a recently destroyed object";
        auto& alive = alive_[static_cast<int>(kind)];
        const GUID id =
            OnKind(kind, [object](auto ops) { return As<decltype(ops)>(object)->GetID(); });
        objects_[object] = Modelled{kind, State::Indexed, id, {}, alive.size()};
        alive.push_back(object);
        ++indexed_[static_cast<int>(kind)];
    }

    void Destroy(Address object) {
        Modelled& modelled = At(object);
        auto& alive = alive_[static_cast<int>(modelled.kind)];
        alive[modelled.alivePlace] = alive.back();
        At(alive.back()).alivePlace = modelled.alivePlace;
        alive.pop_back();
        modelled.state = State::Destroyed;
        modelled.list.clear();
        auto& destroyed = destroyed_[static_cast<int>(modelled.kind)];
        destroyed.push_back(object);
        ++recent_[object];
        if (destroyed.size() > kQuarantine) {
            if (--recent_[destroyed.front()] == 0) {
                recent_.erase(destroyed.front());
            }
            destroyed.pop_front();
        }
    }

    bool ModelDelete(Address object, bool cascade) {
        Modelled& modelled = At(object);
        if (modelled.kind == Kind::Book || modelled.state != State::Indexed) {
            return false;
        }
        modelled.state = State::Unindexed;
        --indexed_[static_cast<int>(modelled.kind)];
        if (cascade && Lists(modelled.kind) && !ModelRemoveAll(object)) {
            return false;
        }
        Destroy(object);
        return true;
    }

    bool ModelRemoveAll(Address parent) {
        std::vector<Address> taken;
        taken.swap(At(parent).list);
        for (Address element : taken) {
            if (!ModelDelete(element, true)) {
                return false;
            }
        }
        return true;
    }

    bool ModelRemove(Address parent, uint32_t index) {
        std::vector<Address>& list = At(parent).list;
        if (index >= list.size()) {
            return false;
        }
        Address element = list[index];
        list.erase(list.begin() + index);
        return ModelDelete(element, true);
    }

    // Every object listed under `object`, at any depth.
    void Subtree(Address object, std::vector<Address>& out) {
        for (Address element : At(object).list) {
            out.push_back(element);
            if (At(element).state != State::Destroyed) {
                Subtree(element, out);
            }
        }
    }

    // --- random choices -----------------------------------------------------------------------

    size_t Below(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
    }
    bool Coin() { return Below(2) == 0; }
    Kind AnyKind() { return static_cast<Kind>(Below(kDeletableKinds)); }
    Address AnyAlive(Kind kind) {
        if (kind == Kind::Book) {
            return book_;
        }
        const auto& alive = alive_[static_cast<int>(kind)];
        return alive.empty() ? nullptr : alive[Below(alive.size())];
    }
    // One of the last kQuarantine destroyed of the kind; the oldest of them a quarter of the time.
    Address AnyStale(Kind kind) {
        const auto& destroyed = destroyed_[static_cast<int>(kind)];
        if (destroyed.empty()) {
            return nullptr;
        }
        return Below(4) == 0 ? destroyed.front() : destroyed[Below(destroyed.size())];
    }

    // --- the operations -----------------------------------------------------------------------

    void Create() {
        const Kind kind = AnyKind();
        Made(kind, RealMake(kind));
    }

    void Append() {
        const Kind kind = kParents[Below(std::size(kParents))];
        Address parent = AnyAlive(kind);
        Address child = Below(6) == 0 ? AnyStale(ChildOf(kind)) : AnyAlive(ChildOf(kind));
        if (parent == nullptr || child == nullptr) {
            return;
        }
        ASSERT_TRUE(RealAppend(kind, parent, child));
        At(parent).list.push_back(child);
    }

    void DeleteLive() {
        const Kind kind = AnyKind();
        Address object = AnyAlive(kind);
        if (object == nullptr) {
            return;
        }
        const bool cascade = Coin();
        const bool expected = ModelDelete(object, cascade);
        ASSERT_EQ(RealDelete(kind, object, cascade), expected);
    }

    void DeleteStale() {
        const Kind kind = AnyKind();
        Address stale = AnyStale(kind);
        if (stale == nullptr) {
            return;
        }
        const size_t before = IndexSize(kind);
        ASSERT_FALSE(ModelDelete(stale, true));
        ASSERT_FALSE(RealDelete(kind, stale, Coin()));
        ASSERT_EQ(IndexSize(kind), before);
        ++staleDeletes_;
    }

    void RemoveAll() {
        const Kind kind = kParents[Below(std::size(kParents))];
        Address parent = AnyAlive(kind);
        if (parent == nullptr) {
            return;
        }
        const bool expected = ModelRemoveAll(parent);
        ASSERT_EQ(RealRemoveAll(kind, parent), expected);
    }

    void Remove() {
        const Kind kind = kParents[Below(std::size(kParents))];
        Address parent = AnyAlive(kind);
        if (parent == nullptr) {
            return;
        }
        const auto index = static_cast<uint32_t>(Below(At(parent).list.size() + 1));
        const bool expected = ModelRemove(parent, index);
        ASSERT_EQ(RealRemove(kind, parent, index), expected);
    }

    // A copy between two objects whose subtrees are live and apart, so that emptying the target
    // leaves the source whole; the store's new children are read back from the target.
    void Copy() {
        const Kind kind = kParents[Below(std::size(kParents) - 1)]; // not the book
        Address self = AnyAlive(kind);
        Address other = AnyAlive(kind);
        if (self == nullptr || other == nullptr || self == other) {
            return;
        }
        std::vector<Address> mine;
        std::vector<Address> theirs;
        Subtree(self, mine);
        Subtree(other, theirs);
        for (Address element : theirs) {
            if (At(element).state == State::Destroyed ||
                std::find(mine.begin(), mine.end(), element) != mine.end()) {
                return;
            }
        }
        const size_t sourceCount = At(other).list.size();
        const bool emptied = ModelRemoveAll(self);
        ASSERT_EQ(RealCopy(kind, self, other), emptied);
        if (!emptied) {
            return;
        }
        ASSERT_EQ(RealCount(kind, self), static_cast<int>(sourceCount));
        const Kind childKind = ChildOf(kind);
        for (uint32_t i = 0; i < sourceCount; ++i) {
            Address child = RealAt(kind, self, i);
            Made(childKind, child);
            At(self).list.push_back(child);
            if (Lists(childKind)) { // a story's channels come with their windows
                const int windows = RealCount(childKind, child);
                for (uint32_t w = 0; w < static_cast<uint32_t>(windows); ++w) {
                    Address window = RealAt(childKind, child, w);
                    Made(ChildOf(childKind), window);
                    At(child).list.push_back(window);
                }
            }
        }
        ++copies_;
    }

    // A path of many points, deleted with them: deep histories of destroyed points.
    void BulkPath() {
        Address path = RealMake(Kind::Path);
        Made(Kind::Path, path);
        for (int i = 0; i < 40; ++i) {
            Address point = RealMake(Kind::Point);
            Made(Kind::Point, point);
            ASSERT_TRUE(RealAppend(Kind::Path, path, point));
            At(path).list.push_back(point);
        }
        ASSERT_TRUE(ModelDelete(path, true));
        ASSERT_TRUE(RealDelete(Kind::Path, path, true));
    }

    void DeleteAllPaths() {
        std::vector<Address> paths;
        for (Address path : alive_[static_cast<int>(Kind::Path)]) {
            if (At(path).state == State::Indexed) {
                paths.push_back(path);
            }
        }
        std::sort(paths.begin(), paths.end(), [this](Address a, Address b) {
            return TAVRO::Platform::GuidLess(At(a).id, At(b).id);
        });
        bool expected = true;
        for (Address path : paths) {
            expected = ModelDelete(path, true) && expected;
        }
        ASSERT_EQ(store->DeleteAllCameraPaths(), expected);
    }

    // The store's indices and lists against the model.
    void Compare() {
        for (int k = 0; k < kDeletableKinds; ++k) {
            ASSERT_EQ(IndexSize(static_cast<Kind>(k)), baseline_[k] + indexed_[k]) << k;
        }
        for (auto& [object, modelled] : objects_) {
            if (modelled.state == State::Destroyed) {
                continue;
            }
            if (modelled.kind != Kind::Book) {
                ASSERT_EQ(RealIndexed(modelled.kind, modelled.id),
                          modelled.state == State::Indexed ? object : nullptr);
            }
            if (!Lists(modelled.kind)) {
                continue;
            }
            ASSERT_EQ(RealCount(modelled.kind, object), static_cast<int>(modelled.list.size()));
            for (uint32_t i = 0; i < modelled.list.size(); ++i) {
                ASSERT_EQ(RealAt(modelled.kind, object, i), modelled.list[i]);
            }
        }
    }

    void Run(uint32_t seed, int operations) {
        random_.seed(seed);
        for (int step = 0; step < operations; ++step) {
            const size_t pick = Below(100);
            if (pick < 22) {
                Create();
            } else if (pick < 40) {
                Append();
            } else if (pick < 52) {
                DeleteLive();
            } else if (pick < 67) {
                DeleteStale();
            } else if (pick < 75) {
                RemoveAll();
            } else if (pick < 80) {
                Remove();
            } else if (pick < 89) {
                Copy();
            } else if (pick < 99) {
                BulkPath();
            } else {
                DeleteAllPaths();
            }
            if (HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << ", step " << step;
                return;
            }
            if (step % 64 == 0) {
                Compare();
            }
        }
        Compare();
    }

    IStory::IDataStoryBook* book_ = nullptr;
    std::mt19937 random_;
    std::map<Address, Modelled> objects_; // by address: what lies there now, or lay there last
    std::array<std::vector<Address>, kDeletableKinds> alive_;    // not destroyed
    std::array<std::deque<Address>, kDeletableKinds> destroyed_; // the last kQuarantine
    std::unordered_map<Address, int> recent_;                    // all of destroyed_
    std::array<size_t, kDeletableKinds> indexed_{};
    std::array<size_t, kDeletableKinds> baseline_{};
    int staleDeletes_ = 0;
    int copies_ = 0;
};

TEST_F(StaleModel, StalePointersNeverReachNewerObjects) {
    for (const uint32_t seed : {1U, 2U, 3U}) {
        Run(seed, 4000);
        ASSERT_FALSE(HasFailure()) << "seed " << seed;
    }
    // The runs went deep enough: stale deletes were many, and points were destroyed well beyond
    // the quarantine's size, so that the oldest stale points were tried at its very limit.
    EXPECT_GT(staleDeletes_, 1000);
    EXPECT_GT(copies_, 50);
    EXPECT_EQ(destroyed_[static_cast<int>(Kind::Point)].size(), kQuarantine);
}

} // namespace
} // namespace TAVRO::Test
