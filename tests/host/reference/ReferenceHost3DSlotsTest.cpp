// The host's slots for 3D drawings: render queues and culling, the scene origin fitted to new
// geometry, and attaching the drawings' objects, on a real OGRE scene.

#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"

#include <OGRE/Ogre.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::MeshVertex;
using TAVRO::APP::System::SurfaceGeometry;

// These tests call the reference host's 3D drawing slots directly and read the effect back from a
// real OGRE scene manager. Each test gets a new host over the fixture's scene, so an origin fitted
// in one test does not reach another. The origin tests go from fitting to converting world points,
// while the attaching and colouring tests build nodes and manual objects themselves and then
// inspect parents, counts and material names.
class ReferenceHost3DSlots : public TAVRO::Test::OgreTest {
protected:
    void SetUp() override {
        // The base set-up runs first, because the scene manager it provides is handed to the host
        // just below.
        OgreTest::SetUp();
        TAVRO::Host::HostScene scene;
        scene.sceneManager = sceneManager();
        host_ = std::make_unique<TAVRO::Host::CReferenceHost>(TAVRO::Host::HostSettings{}, scene);
    }

    std::unique_ptr<TAVRO::Host::CReferenceHost> host_;
};

TEST_F(ReferenceHost3DSlots, TranslucentObjectsAreQueuedAfterOpaqueOnes) {
    const uint8_t opaque = host_->GetOpaqueRenderQueue();
    const uint8_t translucent = host_->GetTranslucentRenderQueue();
    // OGRE draws lower queue groups first, so translucent drawings blend over opaque ones already
    // in the frame.
    EXPECT_LT(opaque, translucent);
    EXPECT_LT(translucent, Ogre::RENDER_QUEUE_OVERLAY) << "drawings stay below the overlays";
    EXPECT_EQ(host_->GetCullingMode(), Ogre::CULL_CLOCKWISE);
}

TEST_F(ReferenceHost3DSlots, TheFirstFiniteVertexOfAGeometryBecomesTheOriginOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SurfaceGeometry geometry;
    geometry.parts.resize(2); // the first part has no vertices at all
    // One coordinate that is not a number rules out the whole vertex, so the origin comes from the
    // next one, (500000.5, 4000000.25, 12).
    geometry.parts[1].AppendVertex(MeshVertex{nan, 1, 2});
    geometry.parts[1].AppendVertex(MeshVertex{500000.5, 4000000.25, 12.0});
    geometry.parts[1].AppendVertex(MeshVertex{7, 8, 9});
    EXPECT_FALSE(host_->HasSceneOrigin());
    ASSERT_TRUE(host_->FitOriginToGeometry(geometry));
    ASSERT_TRUE(host_->HasSceneOrigin());

    // Later drawings keep the origin.
    EXPECT_TRUE(host_->FitOriginToPoints({MeshVertex{1, 1, 1}}));
    // Subtracted in double precision: a centimetre survives at survey coordinates.
    const Ogre::Vector3 scene = host_->ConvertWorldPoint(500000.51, 4000000.25, 13.0);
    // 500000.51 - 500000.5 leaves 0.01. Floats near 500000 are 0.03125 apart, so narrowing before
    // subtracting would lose this step. The z of 13 - 12 = 1 also shows that the point (1, 1, 1)
    // did not replace the origin.
    EXPECT_NEAR(scene.x, 0.01f, 1e-5f);
    EXPECT_NEAR(scene.y, 0.0f, 1e-5f);
    EXPECT_NEAR(scene.z, 1.0f, 1e-5f);
}

TEST_F(ReferenceHost3DSlots, WithoutOriginPointsStayAsTheyAre) {
    EXPECT_FALSE(host_->FitOriginToGeometry(SurfaceGeometry{}));
    // A list with no finite point fails just as an empty geometry does and sets no origin, so the
    // conversion below only narrows to float.
    EXPECT_FALSE(host_->FitOriginToPoints({MeshVertex{std::numeric_limits<double>::infinity()}}));
    EXPECT_EQ(host_->ConvertWorldPoint(1.5, -2, 3), Ogre::Vector3(1.5f, -2, 3));
}

TEST_F(ReferenceHost3DSlots, AttachingPutsTheObjectOnTheNodeOnlyOnce) {
    Ogre::ManualObject* line = sceneManager()->createManualObject("HostLine");
    Ogre::ManualObject* surface = sceneManager()->createManualObject("HostSurface");
    Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode();
    Ogre::SceneNode* other = sceneManager()->getRootSceneNode()->createChildSceneNode();

    ASSERT_TRUE(host_->AttachLineObject({}, line, "HostLine", node, 0));
    ASSERT_TRUE(host_->AttachSurfaceObject({}, surface, "HostSurface", node, 0));
    EXPECT_EQ(line->getParentSceneNode(), node);
    EXPECT_EQ(surface->getParentSceneNode(), node);

    // An OGRE object can hang on one node at a time, and attaching it again raises an exception
    // there; the slot answers false instead and leaves the object on its first node.
    EXPECT_FALSE(host_->AttachLineObject({}, line, "HostLine", other, 0));
    EXPECT_FALSE(host_->AttachSurfaceObject({}, surface, "HostSurface", other, 0));
    EXPECT_FALSE(host_->AttachLineObject({}, nullptr, "", node, 0));
    EXPECT_FALSE(host_->AttachSurfaceObject({}, surface, "", nullptr, 0));
    // The counts show that the refused calls changed neither node: the two objects are still those
    // of the first two calls.
    EXPECT_EQ(other->numAttachedObjects(), 0u);
    EXPECT_EQ(node->numAttachedObjects(), 2u);
}

// A node standing for all its items colours every one of them, however many it holds: with
// 65,536 or more, children or attached objects, counting in 16 bits coloured none or a few.
TEST_F(ReferenceHost3DSlots, ColouringANodeColoursEveryItemBelowIt) {
    const struct {
        const char* name;
        unsigned items;
        bool asChildren;
    } cases[] = {{"children65535", 65535, true},
                 {"children65536", 65536, true},
                 {"children70000", 70000, true},
                 {"attached70000", 70000, false}};
    const TAVRO::APP::System::ColourBytes red{255, 0, 0, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ogre::SceneNode* layer = sceneManager()->getRootSceneNode()->createChildSceneNode(c.name);
        std::vector<Ogre::ManualObject*> objects;
        objects.reserve(c.items);
        for (unsigned i = 0; i < c.items; ++i) {
            Ogre::ManualObject* object = sceneManager()->createManualObject();
            // Materials belong to an object's sections, so each object needs one, and a single
            // point is enough to make it. The starting material is a known name to compare with
            // afterwards.
            object->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_POINT_LIST);
            object->position(0, 0, 0);
            object->end();
            (c.asChildren ? layer->createChildSceneNode() : layer)->attachObject(object);
            objects.push_back(object);
        }
        ASSERT_TRUE(host_->ColourNamedItemOpaque(c.name, -1, 1, &red, 0));
        const std::string material = objects.front()->getSections()[0]->getMaterialName();
        // Without this check the count below would also pass if nothing had been coloured, as all
        // objects would still share their starting material.
        EXPECT_NE(material, "BaseWhiteNoLighting");
        std::size_t coloured = 0;
        for (Ogre::ManualObject* object : objects) {
            // The comparison adds 1 or 0, so the total equals the item count only if each object
            // carries the same new material as the first.
            coloured += object->getSections()[0]->getMaterialName() == material;
        }
        EXPECT_EQ(coloured, c.items);
        // Destroying nodes only detaches their objects, so the manual objects are destroyed
        // separately, after the nodes. This keeps tens of thousands of them from piling up across
        // the cases.
        layer->removeAndDestroyAllChildren();
        sceneManager()->destroySceneNode(layer);
        sceneManager()->destroyAllManualObjects();
    }
}

} // namespace
} // namespace TAVRO::Test
