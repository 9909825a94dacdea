/*
 * Reads back what a scene subtree draws by locking its vertex and index buffers. ReadSceneGeometry
 * refreshes the node transforms, then ReadNode walks the tree depth first and hands the
 * renderables of each visible object to a GeometryCollector, which appends their corners, moved
 * into the scene's frame, to the matching section. The collector and the walk share one error
 * string: empty means go on, so it must be empty at the start, and the first message in it ends
 * the read.
 */
#include "host/SceneGeometry.h"

#include <Ogre.h>

namespace TAVRO::Bench {
namespace {

// Element `semantic` of every vertex of `data` (its first `Size` floats), or none when `data`
// has no such element of that many floats.
template <int Size>
std::vector<Ogre::Vector<Size, float>> ReadElement(const Ogre::VertexData& data,
                                                   Ogre::VertexElementSemantic semantic) {
    std::vector<Ogre::Vector<Size, float>> values;
    const Ogre::VertexElement* element = data.vertexDeclaration->findElementBySemantic(semantic);
    // The type must match exactly: with Size 3 only VET_FLOAT3 passes. An empty result makes the
    // collector use a default normal or texture coordinate, but for positions it fails the first
    // index.
    if (element == nullptr ||
        element->getType() != Ogre::VertexElement::multiplyTypeCount(Ogre::VET_FLOAT1, Size)) {
        return values;
    }
    const Ogre::HardwareVertexBufferSharedPtr& buffer =
        data.vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const unsigned char* base = static_cast<const unsigned char*>(lock.pData);
    values.reserve(data.vertexCount);
    // Entry 0 of the result is vertex vertexStart: with vertexStart 100 and vertexCount 4, buffer
    // vertices 100 to 103 become entries 0 to 3.
    for (std::size_t i = 0; i < data.vertexCount; ++i) {
        float* p = nullptr;
        element->baseVertexPointerToElement(
            const_cast<unsigned char*>(base + (data.vertexStart + i) * buffer->getVertexSize()),
            &p);
        values.emplace_back(p);
    }
    return values;
}

// The vertex numbers the operation draws, in order.
std::vector<uint32_t> ReadIndices(const Ogre::RenderOperation& op) {
    std::vector<uint32_t> indices;
    if (!op.useIndexes) {
        // Counts from 0 and not from vertexStart, because ReadElement has already applied that
        // offset.
        for (uint32_t i = 0; i < op.vertexData->vertexCount; ++i) {
            indices.push_back(i);
        }
        return indices;
    }
    const Ogre::IndexData& data = *op.indexData;
    Ogre::HardwareBufferLockGuard lock(data.indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const bool wide = data.indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    // The lock covers the whole buffer, so i counts from its beginning: indexStart 6 and
    // indexCount 3 read entries 6, 7 and 8.
    for (std::size_t i = data.indexStart; i < data.indexStart + data.indexCount; ++i) {
        indices.push_back(wide ? static_cast<const uint32_t*>(lock.pData)[i]
                               : static_cast<const uint16_t*>(lock.pData)[i]);
    }
    return indices;
}

// Keeps references to the caller's geometry and error, which must outlive it. Since visit returns
// nothing, a failure is known only from the error string.
class GeometryCollector final : public Ogre::Renderable::Visitor {
public:
    GeometryCollector(SceneGeometry& geometry, std::string& error)
        : geometry_(geometry), error_(error) {}

    // The render queue of the object whose renderables are visited next.
    void SetRenderQueue(Ogre::uint8 queue) { renderQueue_ = queue; }

    void visit(Ogre::Renderable* renderable, Ogre::ushort lodIndex, bool isDebug,
               Ogre::Any*) override {
        // Only the most detailed level counts, or an object with several levels would be gathered
        // more than once. After a failure the remaining visits do nothing.
        if (lodIndex != 0 || isDebug || !error_.empty()) {
            return;
        }
        Ogre::RenderOperation op;
        renderable->getRenderOperation(op);
        if (op.operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST &&
            op.operationType != Ogre::RenderOperation::OT_LINE_LIST) {
            error_ = "a render operation is neither a triangle list nor a line list";
            return;
        }
        if (op.vertexData == nullptr || (op.useIndexes && op.indexData == nullptr)) {
            error_ = "a render operation has no vertex or index data";
            return;
        }
        // A sub-entity may have a render queue of its own.
        auto* part = dynamic_cast<Ogre::SubEntity*>(renderable);
        const Ogre::uint8 queue = part != nullptr && part->isRenderQueueGroupSet()
                                      ? part->getRenderQueueGroup()
                                      : renderQueue_;
        // The reference points into the sections vector and holds only until Section adds another
        // one, so it is fetched anew for each visit.
        std::vector<SceneCorner>& corners =
            Section(*renderable->getMaterial(), op.operationType, queue);
        Ogre::Matrix4 world;
        renderable->getWorldTransforms(&world);
        const auto positions = ReadElement<3>(*op.vertexData, Ogre::VES_POSITION);
        const auto normals = ReadElement<3>(*op.vertexData, Ogre::VES_NORMAL);
        const auto uvs = ReadElement<2>(*op.vertexData, Ogre::VES_TEXTURE_COORDINATES);
        for (uint32_t index : ReadIndices(op)) {
            // Corners appended before a bad index stay in the section, so the geometry is
            // incomplete after a failure.
            if (index >= positions.size()) {
                error_ = "an index points past the vertices";
                return;
            }
            const Ogre::Vector3 normal =
                index < normals.size() ? normals[index] : Ogre::Vector3::UNIT_Z;
            // The normal goes through the 3x3 part alone, so translation does not affect it, and
            // is normalised because scale changes its length: a uniform scale of 2 turns (0, 0, 1)
            // into (0, 0, 2), then back.
            corners.push_back({world * positions[index], (world.linear() * normal).normalisedCopy(),
                               index < uvs.size() ? uvs[index] : Ogre::Vector2::ZERO});
        }
        ++geometry_.renderOperations;
    }

private:
    // The corners drawn with `material` in render queue `queue` as primitives of `type`.
    std::vector<SceneCorner>& Section(const Ogre::Material& material,
                                      Ogre::RenderOperation::OperationType type,
                                      Ogre::uint8 queue) {
        // A material is matched by name and group together, and sections stay in the order in
        // which they were first met.
        for (SceneSection& section : geometry_.sections) {
            if (section.material == material.getName() &&
                section.materialGroup == material.getGroup() && section.type == type &&
                section.renderQueue == queue) {
                return section.corners;
            }
        }
        geometry_.sections.push_back({material.getName(), material.getGroup(), type, queue, {}});
        return geometry_.sections.back().corners;
    }

    SceneGeometry& geometry_;
    std::string& error_;
    Ogre::uint8 renderQueue_ = 0;
};

std::size_t CornersOf(const SceneGeometry& geometry, Ogre::RenderOperation::OperationType type) {
    std::size_t count = 0;
    for (const SceneSection& section : geometry.sections) {
        count += section.type == type ? section.corners.size() : 0;
    }
    return count;
}

bool ReadNode(Ogre::SceneNode& node, GeometryCollector& collector, std::string& error) {
    for (Ogre::MovableObject* object : node.getAttachedObjects()) {
        const std::string& type = object->getMovableType();
        if (type == "Camera" || type == "Light") {
            continue;
        }
        // Tested before visibility, so even a hidden object of another kind fails the read.
        if (type != "ManualObject" && type != "Entity") {
            error = "the scene shows an object of a kind not read here: " + type;
            return false;
        }
        if (object->getVisible()) {
            // Must come before the visit, which passes the renderable but not the object that owns
            // it.
            collector.SetRenderQueue(object->getRenderQueueGroup());
            object->visitRenderables(&collector);
        }
        if (!error.empty()) {
            return false;
        }
    }
    for (Ogre::Node* child : node.getChildren()) {
        auto* scene = dynamic_cast<Ogre::SceneNode*>(child);
        // A hidden object does not stop the walk: children are visited whatever their parent's
        // objects show.
        if (scene != nullptr && !ReadNode(*scene, collector, error)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t SceneGeometry::Triangles() const {
    // Six corners in triangle sections give 2 triangles; line sections are not counted.
    return CornersOf(*this, Ogre::RenderOperation::OT_TRIANGLE_LIST) / 3;
}

std::size_t SceneGeometry::Lines() const {
    return CornersOf(*this, Ogre::RenderOperation::OT_LINE_LIST) / 2;
}

bool ReadSceneGeometry(Ogre::SceneNode& node, SceneGeometry& geometry, std::string& error) {
    // Brings the derived transforms of the node and its children up to date, so that the world
    // matrices are right even if no frame was rendered since the last move.
    node._update(true, true);
    // Sections already in the geometry are kept and added to, so a fresh one is needed to get this
    // node's content alone.
    GeometryCollector collector(geometry, error);
    return ReadNode(node, collector, error);
}

} // namespace TAVRO::Bench
