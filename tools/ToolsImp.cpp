/*
 * Answers the calls of the tools service, most of them by passing the arguments to the current
 * application host and returning its answer. The host is looked up afresh on every such call and
 * never kept, so each method copes with there being none: texts come back empty, numbers as 0 and
 * tests as false. The two polygon methods work without the host: they copy the caller's points
 * into working types, run the computation and copy the result back. Nothing is shared between
 * calls except scratch vectors that each thread keeps for triangulation.
 */
#include "tools/ToolsImp.h"

#include "services/Services.h"
#include "tools/MathPointer.h"
#include "tools/PackageBuffer.h"
#include "tools/SunPosition.h"
#include "tools/triangulation/PolygonTriangulation.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>

#include <new>

namespace TAVRO::APP::System {
namespace {} // namespace

std::string CToolsImp::TextQueryD(std::string text) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostTextQueryD(text) : std::string();
}

std::string CToolsImp::TextQueryWithValueA(std::string text, int32_t value) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostTextQueryWithValueA(text, value) : std::string();
}

std::string CToolsImp::TextQueryWithValueB(std::string text, int32_t value) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostTextQueryWithValueB(text, value) : std::string();
}

std::string CToolsImp::TextQueryA(std::string text) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostTextQueryA(text) : std::string();
}

std::string CToolsImp::TextQueryB(std::string text) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostTextQueryB(text) : std::string();
}

std::string CToolsImp::TextQueryC(std::string text) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostTextQueryC(text) : std::string();
}

bool CToolsImp::TextPairTest(std::string first, std::string second) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr && host->HostTextPairTest(first, second);
}

bool CToolsImp::GetViewportSize(int32_t* width, int32_t* height) {
    // A host writes both sizes; a plug-in's null pointer must not reach it.
    if (width == nullptr || height == nullptr) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    return host != nullptr && host->GetViewportSize(width, height);
}

bool CToolsImp::ComputeSunPosition(double latitude, int32_t /*unused*/, int32_t month, int32_t day,
                                   double hour, double* azimuth, double* altitude) {
    // Both pointers are checked before either is written. The zeros are stored before the host is
    // looked up, so a call without a host still leaves defined outputs. False alone does not mean
    // failure, since it is also the answer while the sun is down.
    if (azimuth == nullptr || altitude == nullptr) {
        return false;
    }
    *azimuth = 0.0;
    *altitude = 0.0;
    IAppHost* host = Services::CurrentHost();
    return host != nullptr &&
           ComputeSunPositionWith(*host, latitude, month, day, hour, *azimuth, *altitude);
}

bool CToolsImp::TriangulatePolygon(const std::vector<PolygonInput>& polygon,
                                   std::vector<Triangle>& triangles) {
    // Emptied ahead of every early return, so a false result never leaves triangles of an earlier
    // call behind.
    triangles.clear();
    try {
        // Kept by each thread for its next call, so that small polygons allocate nothing.
        thread_local std::vector<Geom::Point3d> corners;
        thread_local std::vector<CornerTriple> triples;
        // The scratch vector still holds the corners of this thread's previous polygon; clearing
        // drops them but keeps the storage.
        corners.clear();
        corners.reserve(polygon.size());
        for (const PolygonInput& corner : polygon) {
            corners.emplace_back(corner.x, corner.y, corner.z);
        }
        if (!TriangulateCorners(corners, triples)) {
            return false;
        }
        triangles.reserve(triples.size());
        // One record for all: only the positions change from triangle to triangle, and
        // clearing a fresh record each time costs more than the triangle's own work.
        Triangle triangle;
        for (const CornerTriple& triple : triples) {
            for (int i = 0; i < 3; ++i) {
                // A triple holds indices into corners, which was filled in polygon order: the
                // triple 0, 2, 3 gives a triangle of the polygon's first, third and fourth
                // corners.
                const Geom::Point3d& corner = corners[triple[i]];
                triangle.corners[i].x = corner.x;
                triangle.corners[i].y = corner.y;
                triangle.corners[i].z = corner.z;
            }
            triangles.push_back(triangle);
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Drops whatever was already appended, so the caller sees all the triangles or none. Only
        // running out of memory is turned into false here; any other exception passes on to the
        // caller.
        triangles.clear();
        return false;
    }
}

bool CToolsImp::WriteHostBlock(int32_t a, std::vector<unsigned char>& bytes, int32_t b,
                               std::string text) {
    bytes.clear();
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    Tools::CDataBlockFile block;
    // The host fills a local block, and bytes receives its content only once the host reports
    // success. Until then bytes stays empty, as it was cleared on entry.
    if (!host->WriteBlockData(a, &block, b, text)) {
        return false;
    }
    return block.SaveAndFree(bytes);
}

bool CToolsImp::ReadHostBlock(std::vector<unsigned char>& bytes, ExtensionItem& object) {
    // Reset first, so that without a host, or when the bytes cannot be attached, the caller gets a
    // default object and not its old content.
    object = ExtensionItem();
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    CPackageBuffer buffer;
    // The bytes must be attached before the host is called, because the host reads them through
    // the package buffer. The buffer is local and lives until that read has returned.
    if (!buffer.BlockFile().AttachBinBlock(bytes)) {
        return false;
    }
    return host->ReadBlockData(&buffer, object);
}

bool CToolsImp::TextValueTest(std::string text, int32_t value) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr && host->HostTextValueTest(text, value);
}

int32_t CToolsImp::HostValueA() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostValueA() : 0;
}

int32_t CToolsImp::HostValueB() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostValueB() : 0;
}

int32_t CToolsImp::HostValueC() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostValueC() : 0;
}

// Appends to points without clearing it, unlike TriangulatePolygon: 5 points on entry and a result
// of 3 give 8. On false, points is as it was, because the result is gathered separately first.
bool CToolsImp::ProcessPolygons(const std::vector<MathPolygon>& polygons,
                                std::vector<Point2>& points) {
    try {
        std::vector<PLOVEM::Polygon> working;
        working.reserve(polygons.size());
        for (const MathPolygon& polygon : polygons) {
            PLOVEM::Polygon copy;
            copy.points.reserve(polygon.points.size());
            for (const Point2& p : polygon.points) {
                copy.points.push_back({p.x, p.y});
            }
            copy.subtract = polygon.flag;
            working.push_back(std::move(copy));
        }
        MathPointer math;
        if (math.Get() == nullptr) {
            return false;
        }
        std::vector<PLOVEM::Point> result;
        if (!math.Get()->ProcessPolygons(working, result)) {
            return false;
        }
        // Room for all new points is made before the first is appended, so a failed allocation
        // happens while points is still unchanged.
        points.reserve(points.size() + result.size());
        for (const PLOVEM::Point& p : result) {
            points.push_back({p.x, p.y});
        }
        return true;
    } catch (...) {
        return false; // out of memory, or the module threw
    }
}

bool CToolsImp::GetMainWindow(void** window) {
    IAppHost* host = Services::CurrentHost();
    // Without a host, or with a null pointer, nothing is written. Otherwise the host's answer is
    // stored even when it is null, and false then reports that there is no window.
    if (host == nullptr || window == nullptr) {
        return false;
    }
    *window = host->GetMainWindow();
    return *window != nullptr;
}

bool CToolsImp::ReservedOp(int32_t /*a*/, int32_t /*b*/) {
    return false;
}

} // namespace TAVRO::APP::System
