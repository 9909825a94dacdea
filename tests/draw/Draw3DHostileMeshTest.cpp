// OGRE ".mesh" files that OGRE's own reader does not survive, each made from a file OGRE wrote by
// one targeted change: tables naming a submesh that does not exist, vertex data byte-swapped past
// its buffer, lengths OGRE ignores, a float table of the wrong size, counts no file's bytes hold.
// Each loads or fails with a reason; the host stays up and its memory within bounds.

#include "Draw3DFixture.h"

#include "host/models/ModelImport.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <OgreMeshFileFormat.h>
#include <OgreMeshSerializer.h>

#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace TAVRO::Test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed blocks resident in its quarantine, up to 256 MB.
constexpr long kQuarantineKiB = 256 * 1024;
#else
constexpr long kQuarantineKiB = 0;
#endif
constexpr long kMaxGrowthKiB = 256 * 1024 + kQuarantineKiB;

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The chunks of a ".mesh" file as OGRE writes them: an id of two bytes and a length of four
// counting the six, in the file's byte order.
class MeshBytes {
public:
    MeshBytes(std::string bytes, bool big) : bytes_(std::move(bytes)), big_(big) {}

    // Where the chunk `id` starts whose stated length fits the file; npos for none.
    std::size_t Find(std::uint16_t id, std::size_t from = 0) const {
        for (std::size_t at = from; at + 6 <= bytes_.size(); ++at) {
            if (Get<std::uint16_t>(at) == id) {
                const std::uint32_t length = Get<std::uint32_t>(at + 2);
                if (length >= 6 && length <= bytes_.size() - at) {
                    return at;
                }
            }
        }
        return std::string::npos;
    }
    template <class T> T Get(std::size_t at) const {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &bytes_[at], sizeof(T));
        if (big_) {
            std::reverse(raw, raw + sizeof(T));
        }
        T value;
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }
    template <class T> void Set(std::size_t at, T value) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if (big_) {
            std::reverse(raw, raw + sizeof(T));
        }
        std::memcpy(&bytes_[at], raw, sizeof(T));
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    bool big_;
};

class HostileMeshes : public Draw3DTest {
protected:
    std::string Scratch(const std::string& name) const { return scratch_.File(name); }

    // A triangle (0, 0, 0), (3, 0, 0), (0, 2, 0) with its edge list and extremes, as OGRE writes
    // it in the byte order `endian`.
    MeshBytes WrittenTriangle(Ogre::Serializer::Endian endian) {
        Ogre::ManualObject* builder = sceneManager()->createManualObject("builder");
        builder->begin("BaseWhite");
        for (const Ogre::Vector3& corner :
             {Ogre::Vector3(0, 0, 0), Ogre::Vector3(3, 0, 0), Ogre::Vector3(0, 2, 0)}) {
            builder->position(corner);
            builder->normal(0, 0, 1);
        }
        builder->triangle(0, 1, 2);
        builder->end();
        Ogre::MeshPtr written = builder->convertToMesh("written", ogre().resourceGroup());
        sceneManager()->destroyManualObject(builder);
        written->buildEdgeList();
        written->getSubMesh(0)->extremityPoints = {Ogre::Vector3(0, 0, 0), Ogre::Vector3(3, 0, 0)};
        Ogre::MeshSerializer().exportMesh(written.get(), Scratch("written.mesh"), endian);
        written.reset();
        Ogre::MeshManager::getSingleton().remove("written");
        return MeshBytes(TAVRO::Test::ReadWholeFileText(Scratch("written.mesh")),
                         endian == Ogre::Serializer::ENDIAN_BIG);
    }

    TAVRO::Test::ScratchDirectory scratch_;
};

struct MeshChange {
    const char* what;
    bool big;
    // Makes the change; false when the written file is not laid out as the change expects.
    std::function<bool(MeshBytes&)> change;
};

const MeshChange kChanges[] = {
    {"an edge list naming submesh 50", false,
     [](MeshBytes& mesh) {
         // Lod index, manual and closed flags, triangle and edge group counts, then the first
         // triangle's submesh.
         const std::size_t lod = mesh.Find(Ogre::M_EDGE_LIST_LOD);
         if (lod == std::string::npos || mesh.Get<std::uint32_t>(lod + 10) != 1 ||
             mesh.Get<std::uint32_t>(lod + 18) != 0) {
             return false;
         }
         mesh.Set<std::uint32_t>(lod + 18, 50);
         return true;
     }},
    {"extremes naming submesh 7", false,
     [](MeshBytes& mesh) {
         const std::size_t extremes = mesh.Find(Ogre::M_TABLE_EXTREMES);
         if (extremes == std::string::npos || mesh.Get<std::uint16_t>(extremes + 6) != 0) {
             return false;
         }
         mesh.Set<std::uint16_t>(extremes + 6, 7);
         return true;
     }},
    {"extremes of five floats", false,
     [](MeshBytes& mesh) {
         const std::size_t extremes = mesh.Find(Ogre::M_TABLE_EXTREMES);
         if (extremes == std::string::npos || mesh.Get<std::uint32_t>(extremes + 2) != 6 + 2 + 24) {
             return false;
         }
         mesh.Set<std::uint32_t>(extremes + 2, 6 + 2 + 20);
         return true;
     }},
    {"big-endian vertices whose position lies past the vertex", true,
     [](MeshBytes& mesh) {
         // Source, type, semantic, then the offset of the first (position) element.
         const std::size_t element = mesh.Find(Ogre::M_GEOMETRY_VERTEX_ELEMENT);
         if (element == std::string::npos || mesh.Get<std::uint16_t>(element + 10) != 1 ||
             mesh.Get<std::uint16_t>(element + 12) != 0) {
             return false;
         }
         mesh.Set<std::uint16_t>(element + 12, 0x4000);
         return true;
     }},
    {"inverted bounds behind a mesh length OGRE ignores", false,
     [](MeshBytes& mesh) {
         const std::size_t meshAt = mesh.Find(Ogre::M_MESH);
         const std::size_t bounds = mesh.Find(Ogre::M_MESH_BOUNDS);
         if (meshAt == std::string::npos || bounds == std::string::npos) {
             return false;
         }
         mesh.Set<std::uint32_t>(meshAt + 2, 0xfffffff0u);
         mesh.Set<float>(bounds + 6, 100.0f); // minimum x beyond the maximum
         return true;
     }},
    {"100 million vertices", false,
     [](MeshBytes& mesh) {
         const std::size_t geometry = mesh.Find(Ogre::M_GEOMETRY);
         if (geometry == std::string::npos || mesh.Get<std::uint32_t>(geometry + 6) != 3) {
             return false;
         }
         mesh.Set<std::uint32_t>(geometry + 6, 100'000'000u);
         return true;
     }},
    {"593 million indices", false,
     [](MeshBytes& mesh) {
         // The material name, the shared-vertices flag, then the index count.
         const std::size_t submesh = mesh.Find(Ogre::M_SUBMESH);
         if (submesh == std::string::npos) {
             return false;
         }
         const std::size_t count = mesh.Bytes().find('\n', submesh + 6) + 2;
         if (mesh.Get<std::uint32_t>(count) != 3) {
             return false;
         }
         mesh.Set<std::uint32_t>(count, 593'000'000u);
         return true;
     }},
};

TEST_F(HostileMeshes, TheWrittenTrianglesLoad) {
    for (auto endian : {Ogre::Serializer::ENDIAN_LITTLE, Ogre::Serializer::ENDIAN_BIG}) {
        const MeshBytes mesh = WrittenTriangle(endian);
        ASSERT_TRUE(TAVRO::Test::WriteWholeFileText(Scratch("triangle.mesh"), mesh.Bytes()));
        NewLayer();
        GUID drawing{};
        ASSERT_TRUE(draw_->LoadModelDrawing(Scratch("triangle.mesh"), &drawing));
        TAVRO::APP::System::Point3 min, max;
        ASSERT_TRUE(draw_->GetDrawingBounds(&drawing, &min, &max));
        EXPECT_NEAR(max.x, 3, 0.03);
        EXPECT_NEAR(max.y, 2, 0.03);
    }
}

TEST_F(HostileMeshes, TargetedChangesLoadOrFailAndTheHostGoesOn) {
    NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    const long peak = PeakResidentKiB();
    for (const MeshChange& change : kChanges) {
        SCOPED_TRACE(change.what);
        MeshBytes mesh = WrittenTriangle(change.big ? Ogre::Serializer::ENDIAN_BIG
                                                    : Ogre::Serializer::ENDIAN_LITTLE);
        ASSERT_TRUE(change.change(mesh)) << "the written file is laid out otherwise";
        ASSERT_TRUE(TAVRO::Test::WriteWholeFileText(Scratch("changed.mesh"), mesh.Bytes()));
        Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode();
        TAVRO::Host::Models::ImportedModel made;
        TAVRO::Host::Models::ImportReport report;
        if (TAVRO::Host::Models::ImportModel(*sceneManager(), *node, Scratch("changed.mesh"),
                                             ogre().resourceGroup(), made, report)) {
            const Ogre::AxisAlignedBox& bounds = made.entities.at(0)->getMesh()->getBounds();
            EXPECT_FALSE(bounds.isNull());
            EXPECT_LE(bounds.getMinimum().x, bounds.getMaximum().x);
        } else {
            EXPECT_NE(report.failure, "");
        }
        RecordProperty(change.what, report.failure.empty() ? "loaded" : report.failure);
        TAVRO::Host::Models::RemoveImported(*sceneManager(), made);
        sceneManager()->destroySceneNode(node);
        EXPECT_EQ(TakeCensus(*sceneManager()), before);
    }
    EXPECT_LT(PeakResidentKiB() - peak, kMaxGrowthKiB);
    GUID drawing{};
    EXPECT_TRUE(draw_->LoadModelDrawing(ModelPath("cube.obj"), &drawing));
}

} // namespace
} // namespace TAVRO::Test
