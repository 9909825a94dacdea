// Drawings taken out of crowded layers: one at a time in any order, at places past the 65,536 a
// child's place holds in OGRE's 16 bits, after someone else changed the layer node's children,
// and whole layers, whose drawings go in the order they were made.

#include "Draw3DFixture.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::LinePath;
using TAVRO::APP::System::MaterialDesc;
using TAVRO::APP::System::MeshVertex;

// Writes down the names of the objects it watches as OGRE destroys them.
class DestructionLog : public Ogre::MovableObject::Listener {
public:
    void objectDestroyed(Ogre::MovableObject* object) override {
        names.push_back(object->getName());
    }
    std::vector<std::string> names;
};

class Draw3DCrowdedLayer : public Draw3DTest {
protected:
    // `count` two-point line drawings in the current layer, their ids in the order made.
    std::vector<GUID> NewLines(std::size_t count) {
        const MaterialDesc desc;
        GUID material{};
        EXPECT_TRUE(draw_->CreateMaterial(&desc, true, &material));
        LinePath line;
        line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 1, 1}};
        std::vector<GUID> ids(count);
        for (GUID& id : ids) {
            EXPECT_TRUE(draw_->CreateLineDrawingScene(&line, &id));
        }
        return ids;
    }

    static std::set<std::string> ChildNames(Ogre::SceneNode& node) {
        std::set<std::string> names;
        for (Ogre::Node* child : node.getChildren()) {
            names.insert(child->getName());
        }
        return names;
    }

    static std::set<std::string> Names(const std::vector<GUID>& ids) {
        std::set<std::string> names;
        for (const GUID& id : ids) {
            names.insert(Platform::GuidToString(id));
        }
        return names;
    }

    size_t ManualObjects() { return sceneManager()->getMovableObjects("ManualObject").size(); }
};

TEST_F(Draw3DCrowdedLayer, RemovalsInRandomOrderTakeOffExactlyTheirNodes) {
    const GUID layer = NewLayer();
    std::vector<GUID> left = NewLines(300);
    std::mt19937 random(5);
    std::shuffle(left.begin(), left.end(), random);
    while (!left.empty()) {
        const GUID gone = left.back();
        left.pop_back();
        ASSERT_TRUE(draw_->DestroyDrawing(&gone));
        ASSERT_EQ(Named(gone), nullptr);
        if (left.size() % 25 == 0) {
            ASSERT_EQ(ChildNames(*Named(layer)), Names(left)) << left.size() << " left";
            ASSERT_EQ(ManualObjects(), left.size());
        }
    }
    EXPECT_EQ(Named(layer)->numChildren(), 0u);
}

TEST_F(Draw3DCrowdedLayer, PlacesPastSixteenBitsTakeOffTheirOwnNode) {
    const GUID layer = NewLayer();
    std::vector<GUID> left = NewLines(65540);
    ASSERT_EQ(Named(layer)->getChildren().size(), 65540u);
    // 65,537 cut to 16 bits is 1; then a place below the cut, into which OGRE moves the last
    // child, which is taken next from there.
    for (std::size_t made : {65537u, 2u, 65539u}) {
        const GUID gone = left[made];
        ASSERT_TRUE(draw_->DestroyDrawing(&gone)) << made;
        EXPECT_EQ(Named(gone), nullptr) << made;
    }
    for (std::size_t made : {65539u, 65537u, 2u}) {
        left.erase(left.begin() + made);
    }
    EXPECT_EQ(ChildNames(*Named(layer)), Names(left));
    EXPECT_EQ(ManualObjects(), left.size());
    ASSERT_NE(Named(left[1]), nullptr);
    EXPECT_EQ(Named(left[1])->getParent(), Named(layer));
}

TEST_F(Draw3DCrowdedLayer, ChildrenChangedBehindTheServiceStillComeOffRight) {
    const GUID layer = NewLayer();
    std::vector<GUID> ids = NewLines(12);
    Ogre::SceneNode& layerNode = *Named(layer);
    // Someone else's node below the layer, one drawing moved elsewhere, one taken off by
    // pointer (OGRE moves the last child into its place).
    Ogre::SceneNode* foreign = layerNode.createChildSceneNode("ForeignChild");
    Ogre::SceneNode* moved = Named(ids[3]);
    layerNode.removeChild(moved);
    sceneManager()->getRootSceneNode()->addChild(moved);
    Ogre::SceneNode* loose = Named(ids[0]);
    layerNode.removeChild(loose);

    for (std::size_t made : {5u, 3u, 11u, 0u}) {
        ASSERT_TRUE(draw_->DestroyDrawing(&ids[made])) << made;
        EXPECT_EQ(Named(ids[made]), nullptr) << made;
    }
    std::vector<GUID> left;
    for (std::size_t made : {1u, 2u, 4u, 6u, 7u, 8u, 9u, 10u}) {
        left.push_back(ids[made]);
    }
    std::set<std::string> expected = Names(left);
    expected.insert("ForeignChild");
    EXPECT_EQ(ChildNames(layerNode), expected);
    EXPECT_EQ(ManualObjects(), left.size());

    // Once more out of step, then the whole layer.
    layerNode.removeChild(Named(left[0]));
    ASSERT_TRUE(draw_->DestroyDrawing(&left[2]));
    ASSERT_TRUE(draw_->DestroyLayer(&layer));
    EXPECT_EQ(ManualObjects(), 0u);
    for (const GUID& id : left) {
        EXPECT_EQ(Named(id), nullptr);
    }
    ASSERT_TRUE(sceneManager()->hasSceneNode("ForeignChild"));
    EXPECT_EQ(foreign->getParent(), nullptr);
}

TEST_F(Draw3DCrowdedLayer, ADrawingMovedAwayAndAForeignChildAddedLeaveNoStaleEntry) {
    // The children's count stays what the service last saw while their order changed: the
    // drawings destroyed after must still come off right (and under the sanitizer, touch no
    // freed record).
    const GUID layer = NewLayer();
    std::vector<GUID> ids = NewLines(6);
    Ogre::SceneNode& layerNode = *Named(layer);
    Ogre::SceneNode* last = Named(ids[5]);
    layerNode.removeChild(last);
    sceneManager()->getRootSceneNode()->addChild(last);
    layerNode.createChildSceneNode("ForeignChild");
    ASSERT_TRUE(draw_->DestroyDrawing(&ids[5]));
    for (std::size_t made : {0u, 4u, 2u}) {
        ASSERT_TRUE(draw_->DestroyDrawing(&ids[made])) << made;
        EXPECT_EQ(Named(ids[made]), nullptr) << made;
    }
    std::set<std::string> expected = Names({ids[1], ids[3]});
    expected.insert("ForeignChild");
    EXPECT_EQ(ChildNames(layerNode), expected);
    EXPECT_EQ(ManualObjects(), 2u);
}

TEST_F(Draw3DCrowdedLayer, LayersGoInTheOrderTheirDrawingsWereMade) {
    struct Case {
        const char* what;
        bool clearAll;
    };
    for (const Case& c : {Case{"DestroyLayer", false}, Case{"ClearAll", true}}) {
        GUID layer = NewLayer();
        const std::vector<GUID> ids = NewLines(40);
        // One taken out on the way: OGRE moves the last child into its place.
        ASSERT_TRUE(draw_->DestroyDrawing(&ids[10]));
        DestructionLog log;
        for (const GUID& id : ids) {
            if (Ogre::SceneNode* node = Named(id)) {
                node->getAttachedObject(0)->setListener(&log);
            }
        }
        ASSERT_TRUE(c.clearAll ? draw_->ClearAll() : draw_->DestroyLayer(&layer)) << c.what;
        std::vector<std::string> made;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i != 10) {
                made.push_back(Platform::GuidToString(ids[i]));
            }
        }
        // The last drawing stands where the tenth stood.
        std::rotate(made.begin() + 10, made.end() - 1, made.end());
        EXPECT_EQ(log.names, made) << c.what;
        EXPECT_EQ(ManualObjects(), 0u) << c.what;
    }
}

} // namespace
} // namespace TAVRO::Test
