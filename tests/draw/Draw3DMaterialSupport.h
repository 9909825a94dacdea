#pragma once

// What the material, mesh and built-drawing suites share beyond the 3D drawing fixture: small
// textures, material descriptions, square surfaces and a bump-material provider registered
// through the event-tools service for one test.

#include "Draw3DFixture.h"

#include "draw/BumpMaterialProviderLookup.h"
#include "services/EventToolsPointer.h"

#include <TAVRO/APP/IBumpMaterialProvider.h>

#include <Ogre.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TAVRO::Test {

using TAVRO::APP::System::IBumpMaterialProvider;
using TAVRO::APP::System::LinePath;
using TAVRO::APP::System::MaterialDesc;
using TAVRO::APP::System::MaterialRecord;
using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::MeshVertex;
using TAVRO::APP::System::SurfaceGeometry;
using TAVRO::APP::System::TextureImage;

inline std::string Name(const GUID& id) {
    return TAVRO::Platform::GuidToString(id);
}

// A colour that lights nothing and shines by itself: the rendered colour is `r, g, b` whatever
// the lights.
inline MaterialDesc Glowing(float r, float g, float b, float opacity = 1.0f) {
    MaterialDesc desc;
    desc.kind = 1;
    desc.ambient = {0, 0, 0, 1};
    desc.diffuse = {0, 0, 0, 1};
    desc.specular = {0, 0, 0, 1};
    desc.emissive = {r, g, b, 1};
    desc.opacity = opacity;
    return desc;
}

// The square [x0, x1] x [y0, y1] at height z, facing +z, as one part of two triangles.
inline MeshPart Square(double x0, double y0, double x1, double y1, double z = 0.0) {
    MeshPart part;
    part.AppendVertex({x0, y0, z, 0, 0, 1, 0, 1});
    part.AppendVertex({x1, y0, z, 0, 0, 1, 1, 1});
    part.AppendVertex({x1, y1, z, 0, 0, 1, 1, 0});
    part.AppendVertex({x0, y1, z, 0, 0, 1, 0, 0});
    part.AppendTriangle({0, 1, 2});
    part.AppendTriangle({0, 2, 3});
    return part;
}

inline SurfaceGeometry Surface(std::vector<MeshPart> parts) {
    SurfaceGeometry geometry;
    geometry.name = "surface";
    geometry.parts = std::move(parts);
    return geometry;
}

// A provider that makes nothing in OGRE and remembers what it was asked.
class RecordingBumpProvider final : public IBumpMaterialProvider {
public:
    bool CreateBumpMaterial(const MaterialRecord* record, std::string ogreName) override {
        ++calls;
        lastRecord = *record;
        lastName = ogreName;
        return answer;
    }

    bool answer = true;
    int calls = 0;
    MaterialRecord lastRecord;
    std::string lastName;
};

// The 3D drawing fixture with materials: a fresh provider lookup, no provider registered, and
// helpers for textures and materials.
// A new camera of `ogre` at (0, 0, 10) looking down -z with +y up, 45 degrees high, square, seeing
// from 0.1 to 100 units: at z = 0 the picture spans about +-4.1 units, (0, 0) in its middle.
inline Ogre::Camera* CameraAboveTheOrigin(TestOgre& ogre) {
    Ogre::Camera* camera = ogre.createCamera();
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100.0f);
    camera->setFOVy(Ogre::Degree(45));
    camera->setAspectRatio(1.0f);
    camera->getParentSceneNode()->setPosition(0, 0, 10);
    return camera;
}

class Draw3DMaterialTest : public Draw3DTest {
protected:
    void SetUp() override {
        Draw3DTest::SetUp();
        ASSERT_NE(events_.Get(), nullptr) << "libTAVROMultiSys.so not found";
        events_.Get()->ClearNamedAnswers();
        TAVRO::APP::System::ForgetBumpMaterialProvider();
    }
    void TearDown() override {
        if (events_.Get() != nullptr) {
            events_.Get()->ClearNamedAnswers();
        }
        TAVRO::APP::System::ForgetBumpMaterialProvider();
        Draw3DTest::TearDown();
    }

    void RegisterProvider(IBumpMaterialProvider* provider) {
        ASSERT_TRUE(events_.Get()->SetNamedAnswer(TAVRO::APP::System::kQueryBumpMaterialInterface,
                                                  provider));
    }

    // A registered texture of `width` x `height` pixels of one colour (0xAARRGGBB).
    GUID NewTexture(uint32_t colour = 0xFFFFFFFFu, int32_t width = 2, int32_t height = 2) {
        TextureImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(std::size_t(width) * height, colour);
        GUID id{};
        EXPECT_TRUE(draw_->CreateTexture(&image, &id));
        return id;
    }

    GUID NewMaterial(const MaterialDesc& desc, bool makeCurrent = true) {
        GUID id{};
        EXPECT_TRUE(draw_->CreateMaterial(&desc, makeCurrent, &id));
        return id;
    }

    Ogre::MaterialPtr OgreMaterial(const GUID& id) {
        return Ogre::MaterialManager::getSingleton().getByName(Name(id));
    }

    TAVRO::APP::EventToolsPointer events_;
};

} // namespace TAVRO::Test

namespace TAVRO::Test {

// The indices of a manual object's section, read back from its index buffer.
inline std::vector<uint32_t> SectionIndices(Ogre::ManualObject::ManualObjectSection& section) {
    std::vector<uint32_t> indices;
    Ogre::RenderOperation* op = section.getRenderOperation();
    if (!op->useIndexes || op->indexData == nullptr || op->indexData->indexCount == 0) {
        return indices;
    }
    Ogre::HardwareIndexBufferSharedPtr buffer = op->indexData->indexBuffer;
    const void* data = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    for (std::size_t i = 0; i < op->indexData->indexCount; ++i) {
        const std::size_t at = op->indexData->indexStart + i;
        indices.push_back(buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT
                              ? static_cast<const uint32_t*>(data)[at]
                              : static_cast<const uint16_t*>(data)[at]);
    }
    buffer->unlock();
    return indices;
}

// The positions of a manual object's section, read back from its vertex buffer.
inline std::vector<Ogre::Vector3>
SectionPositions(Ogre::ManualObject::ManualObjectSection& section) {
    std::vector<Ogre::Vector3> positions;
    Ogre::VertexData* data = section.getRenderOperation()->vertexData;
    const Ogre::VertexElement* element =
        data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr buffer =
        data->vertexBufferBinding->getBuffer(element->getSource());
    const unsigned char* base =
        static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (std::size_t i = 0; i < data->vertexCount; ++i) {
        float* p = nullptr;
        element->baseVertexPointerToElement(
            const_cast<unsigned char*>(base + (data->vertexStart + i) * buffer->getVertexSize()),
            &p);
        positions.emplace_back(p[0], p[1], p[2]);
    }
    buffer->unlock();
    return positions;
}

} // namespace TAVRO::Test
