// Creating meshes and surface drawings of a large geometry while memory runs out: every large
// allocation of the operation (the geometry's copies and buffers) is refused in turn. A refusal
// that reaches the operation answers false, leaves the caller's id as it was and leaves nothing
// in OGRE (one that OGRE absorbs itself may still end in a whole result, which is then removed
// again); the first run that meets no refusal succeeds. Small allocations are not refused: OGRE
// 1.12 ends the process on some of them (a refusal inside Resource::load reaches a noexcept
// frame).

#include "Draw3DMaterialSupport.h"

#include "support/AllocationHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace TAVRO::Test {
namespace {

// Allocations of at least this many bytes are the large ones.
constexpr std::size_t kLarge = 16 * 1024;

std::atomic<long> gLargeUntilRefusal{-1};
std::atomic<bool> gRefused{false};

bool RefuseChosenLarge(std::size_t size) {
    if (size < kLarge) {
        return false;
    }
    const long left = gLargeUntilRefusal.load();
    if (left < 0) {
        return false;
    }
    gLargeUntilRefusal = left - 1;
    if (left > 0) {
        return false;
    }
    gRefused = true;
    return true;
}

const bool kHooksInstalled = [] {
    InstallAllocationHooks({nullptr, nullptr, &RefuseChosenLarge});
    return true;
}();

// Makes the large allocation `n` places from now fail once; -1 makes none fail.
void RefuseAllocation(long n) {
    gRefused = false;
    gLargeUntilRefusal = n;
}

bool AllocationRefused() {
    return gRefused.load();
}

// A grid of `side` x `side` quads, two triangles each.
SurfaceGeometry LargeSurface(int side) {
    MeshPart part;
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            part.AppendVertex({double(x), double(y), 0, 0, 0, 1, 0, 0});
        }
    }
    const auto corner = [side](int x, int y) { return uint32_t(y * (side + 1) + x); };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            part.AppendTriangle({corner(x, y), corner(x + 1, y), corner(x + 1, y + 1)});
            part.AppendTriangle({corner(x, y), corner(x + 1, y + 1), corner(x, y + 1)});
        }
    }
    return Surface({part});
}

class Draw3DOutOfMemory : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        NewLayer();
        NewMaterial(Glowing(1, 0, 0));
    }

    // Runs `create` with the n-th allocation refused, for n = 0, 1, ... until a run meets no
    // refusal; `create` gets a null id to fill.
    void RefuseEachAllocationOf(const std::function<bool(GUID*)>& create,
                                const std::function<bool(const GUID&)>& destroy) {
        const OgreCensus before = TakeCensus(*sceneManager());
        bool refused = true;
        long n = 0;
        for (; refused && n < 100000; ++n) {
            GUID id{};
            bool made = false;
            RefuseAllocation(n);
            EXPECT_NO_THROW(made = create(&id)) << "allocation " << n;
            refused = AllocationRefused();
            RefuseAllocation(-1);
            if (!refused) {
                EXPECT_TRUE(made);
                EXPECT_FALSE(Platform::IsNullGuid(id));
                break;
            }
            if (made) {
                EXPECT_FALSE(Platform::IsNullGuid(id)) << "allocation " << n;
                ASSERT_TRUE(destroy(id)) << "allocation " << n;
            } else {
                EXPECT_TRUE(Platform::IsNullGuid(id)) << "allocation " << n;
            }
            ASSERT_EQ(TakeCensus(*sceneManager()), before) << "allocation " << n;
        }
        EXPECT_FALSE(refused) << "the operation kept allocating";
        EXPECT_GT(n, 3) << "the operation made too few large allocations to test";
    }
};

TEST_F(Draw3DOutOfMemory, CreateMeshAnswersFalseAndLeavesNothing) {
    const SurfaceGeometry geometry = LargeSurface(100);
    RefuseEachAllocationOf([&](GUID* id) { return draw_->CreateMesh(&geometry, id); },
                           [&](const GUID& id) { return draw_->DestroyMesh(&id); });
}

TEST_F(Draw3DOutOfMemory, CreateSurfaceDrawingSceneAnswersFalseAndLeavesNothing) {
    const SurfaceGeometry geometry = LargeSurface(100);
    RefuseEachAllocationOf(
        [&](GUID* id) { return draw_->CreateSurfaceDrawingScene(&geometry, id); },
        [&](const GUID& id) { return draw_->DestroyDrawing(&id); });
}

} // namespace
} // namespace TAVRO::Test
