// The memory a small mesh part holds, as a plug-in fills it:
//   meshpart_small_bytes_per_triangle  the growth of the resident set while 100,000 parts of one
//                                      triangle (three vertices) each are filled with
//                                      AppendVertex and AppendTriangle, per part (its own record
//                                      included)
// The data itself is 204 bytes a part (three 64-byte vertices and one 12-byte triangle). Every
// part is checked to read back what was appended.
#include "RatioReport.h"

#include <TAVRO/APP/DrawRecords3D.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::MeshVertex;

constexpr std::size_t kParts = 100000;

// The resident set of this process in bytes, from /proc/self/statm.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) {
        TAVRO::Bench::Fail("bench_mesh_part_memory: /proc/self/statm cannot be read");
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted("meshpart_small_bytes_per_triangle")) {
        return 0;
    }
    const double before = ResidentBytes();
    std::vector<MeshPart> parts(kParts);
    for (std::size_t p = 0; p < kParts; ++p) {
        for (int i = 0; i < 3; ++i) {
            MeshVertex v;
            v.x = static_cast<double>(p);
            v.y = i;
            if (!parts[p].AppendVertex(v)) {
                TAVRO::Bench::Fail("bench_mesh_part_memory: a vertex was refused");
            }
        }
        if (!parts[p].AppendTriangle({0, 1, 2})) {
            TAVRO::Bench::Fail("bench_mesh_part_memory: a triangle was refused");
        }
    }
    const double after = ResidentBytes();
    for (std::size_t p = 0; p < kParts; ++p) {
        if (parts[p].VertexCount() != 3 || parts[p].TriangleCount() != 1 ||
            parts[p].Vertex(2).x != static_cast<double>(p) || parts[p].Triangle(0).v2 != 2) {
            TAVRO::Bench::Fail("bench_mesh_part_memory: a part does not read back");
        }
    }
    TAVRO::Bench::PrintRatio("meshpart_small_bytes_per_triangle", (after - before) / kParts,
                             "<=", 400.0, 1, 0);
    return 0;
}
