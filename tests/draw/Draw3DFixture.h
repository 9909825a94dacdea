#pragma once

// What the 3D drawing suites share: a drawing service of their own, the reference host over the
// test OGRE's scene bound to the manager, the shipped test models, and a census of what OGRE
// holds.

#include "draw/3DDrawToolsImp.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"
#include "support/TestHostScene.h"

#include "draw/DrawHostBinding.h"
#include <TAVRO/PLATFORM/Guid.h>

#include <Ogre.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::Test {

using TAVRO::APP::System::C3DDrawToolsImp;

// The path of a model shipped in tests/data/models.
inline std::string ModelPath(const std::string& name) {
    const char* source = std::getenv("TAVRO_TEST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/data/models/" + name;
}

// How many scene nodes, movable objects and resources OGRE holds.
struct OgreCensus {
    size_t nodes = 0;
    size_t entities = 0;
    size_t manualObjects = 0;
    std::set<std::string> meshes;
    std::set<std::string> materials;
    std::set<std::string> textures;

    bool operator==(const OgreCensus& o) const {
        return nodes == o.nodes && entities == o.entities && manualObjects == o.manualObjects &&
               meshes == o.meshes && materials == o.materials && textures == o.textures;
    }
    bool operator!=(const OgreCensus& o) const { return !(*this == o); }
};

inline void PrintTo(const OgreCensus& c, std::ostream* os) {
    *os << "{nodes " << c.nodes << ", entities " << c.entities << ", manual objects "
        << c.manualObjects << ", meshes " << c.meshes.size() << ", materials " << c.materials.size()
        << ", textures " << c.textures.size() << "}";
}

inline size_t CountNodesBelow(Ogre::Node& node) {
    size_t count = 0;
    for (Ogre::Node* child : node.getChildren()) {
        count += 1 + CountNodesBelow(*child);
    }
    return count;
}

inline std::set<std::string> ResourceNames(Ogre::ResourceManager& manager) {
    std::set<std::string> names;
    auto resources = manager.getResourceIterator();
    while (resources.hasMoreElements()) {
        names.insert(resources.getNext()->getName());
    }
    return names;
}

// Every object attached to `node` or to a node below it.
inline std::vector<Ogre::MovableObject*> ObjectsBelow(Ogre::SceneNode& node) {
    std::vector<Ogre::MovableObject*> objects(node.getAttachedObjects().begin(),
                                              node.getAttachedObjects().end());
    for (Ogre::Node* child : node.getChildren()) {
        if (auto* scene = dynamic_cast<Ogre::SceneNode*>(child)) {
            const std::vector<Ogre::MovableObject*> below = ObjectsBelow(*scene);
            objects.insert(objects.end(), below.begin(), below.end());
        }
    }
    return objects;
}

inline OgreCensus TakeCensus(Ogre::SceneManager& scene) {
    OgreCensus c;
    c.nodes = CountNodesBelow(*scene.getRootSceneNode());
    c.entities = scene.getMovableObjects("Entity").size();
    c.manualObjects = scene.getMovableObjects("ManualObject").size();
    c.meshes = ResourceNames(Ogre::MeshManager::getSingleton());
    c.materials = ResourceNames(Ogre::MaterialManager::getSingleton());
    c.textures = ResourceNames(Ogre::TextureManager::getSingleton());
    return c;
}

// A fresh drawing service and the reference host over the test scene, bound to the manager for
// the test.
class Draw3DTest : public TAVRO::Test::OgreTest {
protected:
    void SetUp() override {
        OgreTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        host_ = std::make_unique<TAVRO::Host::CReferenceHost>(TAVRO::Host::HostSettings{},
                                                              TAVRO::Test::TestHostScene(ogre()));
        BindDrawHost(host_.get());
        draw_ = std::make_unique<C3DDrawToolsImp>();
    }
    void TearDown() override {
        draw_.reset();
        BindDrawHost(nullptr);
        host_.reset();
        OgreTest::TearDown();
    }

    Ogre::SceneNode* Named(const GUID& id) {
        const std::string name = TAVRO::Platform::GuidToString(id);
        return sceneManager()->hasSceneNode(name) ? sceneManager()->getSceneNode(name) : nullptr;
    }

    // A new current layer.
    GUID NewLayer() {
        GUID id{};
        EXPECT_TRUE(draw_->CreateLayer(&id, true));
        return id;
    }

    // A unit cube drawing (cube.obj) in the current layer.
    GUID NewCube() {
        GUID id{};
        EXPECT_TRUE(draw_->LoadModelDrawing(ModelPath("cube.obj"), &id));
        return id;
    }

    std::unique_ptr<TAVRO::Host::CReferenceHost> host_;
    std::unique_ptr<C3DDrawToolsImp> draw_;
};

} // namespace TAVRO::Test
