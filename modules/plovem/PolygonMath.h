#pragma once

// The interface of the polygon math module "libPLOVEM.so", shared by the module and its users.

#include <TAVRO/PLATFORM/Guid.h>

#include <vector>

namespace PLOVEM {

// A point of the plane.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

// One input polygon: its corners in order (either turning sense), and whether it is subtracted.
struct Polygon {
    std::vector<Point> points;
    bool subtract = false;
};

// The module's one export, and its handshake. A user acquires a service object by calling the
// export with (&kCommandAcquire, &kPolygonMathInterface, &client), where `client` is a fresh
// GUID of its own; the answer is an IPolygonMath* (as void*), or null when the interface is
// unknown or `client` already holds an object. It gives the object back with
// (&kCommandGiveBack, &kPolygonMathInterface, &client), which answers null and destroys the
// object. Any other call answers null and does nothing. The export never throws.
inline constexpr const char* kModuleFile = "libPLOVEM.so";
inline constexpr const char* kEntryName = "PLOVEMEntry";
using EntryFunction = void* (*)(const GUID* command, const GUID* interfaceId, const GUID* client);

// {40C3426E-BCA7-45A2-BF5A-FCAC9061DA02}
inline constexpr GUID kCommandAcquire{
    0x40C3426E, 0xBCA7, 0x45A2, {0xBF, 0x5A, 0xFC, 0xAC, 0x90, 0x61, 0xDA, 0x02}};
// {2B9D117E-BFCB-42D2-BC76-DB937E81FA71}
inline constexpr GUID kCommandGiveBack{
    0x2B9D117E, 0xBFCB, 0x42D2, {0xBC, 0x76, 0xDB, 0x93, 0x7E, 0x81, 0xFA, 0x71}};
// {B2A30006-9473-44F1-A9C7-1D136ADF4035}
inline constexpr GUID kPolygonMathInterface{
    0xB2A30006, 0x9473, 0x44F1, {0xA9, 0xC7, 0x1D, 0x13, 0x6A, 0xDF, 0x40, 0x35}};

// The math service. Its table holds exactly these three entries, in this order; the object is
// destroyed only through the give-back call.
class IPolygonMath {
public:
    // Entry 1. The interface version, 1.
    virtual unsigned Version() = 0;

    // Entry 2. The name of the computation, "union-minus-subtracted".
    virtual const char* Name() = 0;

    // Entry 3. The outline of the union of the polygons whose `subtract` is false, less the
    // union of those whose `subtract` is true (either turning sense fills a polygon; overlaps count
    // once). Every
    // ring of that region is appended to `points`, closed by repeating its first point: each
    // outer ring counter-clockwise and followed by its holes (clockwise), each hole followed by
    // the rings inside it, and so on. Polygons of fewer than three corners contribute nothing.
    // Coordinates are rounded to a grid of 2^-k, the largest k that keeps the largest input
    // magnitude within 2^50, so results are exact to about 15 significant digits and repeat for
    // the same input. False, with `points` unchanged, when a coordinate is not finite or the
    // computation fails.
    virtual bool ProcessPolygons(const std::vector<Polygon>& polygons,
                                 std::vector<Point>& points) = 0;

protected:
    ~IPolygonMath() = default;
};

} // namespace PLOVEM
