#pragma once

#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/Point3.h>
#include <TAVRO/APP/StoryRecords.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// A point of the plane: two doubles x, y.
struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

// One corner of a polygon handed to ITools::TriangulatePolygon: a mesh vertex whose position is
// the corner. Its normal and texture coordinate are not read.
using PolygonInput = MeshVertex;

// One triangle made by ITools::TriangulatePolygon: its three corners as mesh vertices (the
// corner as position, normal (0, 0, 1), texture coordinate (0, 0)), then a field the
// triangulation leaves at 0.
struct Triangle {
    MeshVertex corners[3];
    std::uint64_t reserved = 0;
};
static_assert(sizeof(Triangle) == 25 * sizeof(double), "Triangle is three vertices and 8 bytes");

// One polygon handed to ITools::ProcessPolygons: its corners in order and a flag. The polygon
// math module reads a set flag as "subtract this polygon" (a hole); see ProcessPolygons.
struct MathPolygon {
    std::vector<Point2> points;
    bool flag = false;
};

// The general tools, entry 7 of the service table. Most operations hand on a host service
// (IAppHost) unchanged; three compute: the position of the sun, the triangulation of a planar
// polygon and the exchange of serialised data with the host. One passes polygons to the polygon
// math module.
//
// Every operation that needs the host returns its failure value (the empty string, false, 0)
// when no host is set. No operation shows a message or throws.
//
// The table order is part of the binary interface with plug-ins.
class ITools {
public:
    // Slot 0.
    virtual ~ITools() = default;

    // Slot 1. The host's HostTextQueryD(text).
    virtual std::string TextQueryD(std::string text) = 0;
    // Slots 2 and 3. The host's HostTextQueryWithValueA / B(text, value).
    virtual std::string TextQueryWithValueA(std::string text, int32_t value) = 0;
    virtual std::string TextQueryWithValueB(std::string text, int32_t value) = 0;
    // Slots 4 to 6. The host's HostTextQueryA / B / C(text).
    virtual std::string TextQueryA(std::string text) = 0;
    virtual std::string TextQueryB(std::string text) = 0;
    virtual std::string TextQueryC(std::string text) = 0;
    // Slot 7. The host's HostTextPairTest(first, second).
    virtual bool TextPairTest(std::string first, std::string second) = 0;
    // Slot 8. The host's GetViewportSize(width, height): the view's size in pixels. False,
    // without asking the host, when either pointer is null.
    virtual bool GetViewportSize(int32_t* width, int32_t* height) = 0;

    // Slot 9. The sun's position for a date and hour at a latitude: `latitude` in radians,
    // `unused` not read, `month` 1 to 12, `day` of the month (no leap day is counted), `hour` of
    // the day in local solar time. Writes the azimuth (radians; 0 at noon, negative in the
    // morning, positive in the afternoon, the sunrise and sunset azimuths at those hours) and the
    // altitude (radians) and returns true between sunrise and sunset, both included. Those hours
    // come from the half-day arc acos(|tan(latitude) tan(declination)|), so a latitude's summer
    // and winter days get the same length. Before sunrise and after sunset both outputs are 0 and
    // the result is false. Where that arc is undefined (polar day and polar night) every hour
    // counts as daylight: the result is true and, in a polar night, the altitude is negative.
    // Pi and the angle conversions come from the host. False, with both outputs 0, without a
    // host or for a month out of range; false when either out-pointer is null. Known limits: the
    // hour is solar time at the place (no time zone, no equation of time), the year has no leap
    // day and no year is asked for, the altitude is geometric (no refraction at the horizon), and
    // the azimuth's reference is due south, not north as in most tables.
    virtual bool ComputeSunPosition(double latitude, int32_t unused, int32_t month, int32_t day,
                                    double hour, double* azimuth, double* altitude) = 0;

    // Slot 10. Triangulates the planar polygon whose corners, in order, are the positions of
    // `polygon`. The polygon is projected on the first of the XY, YZ and ZX planes where its
    // turning sense (read at the corner farthest from the first) is defined, and ears are
    // clipped there: pass k looks at the corners at positions k, k+1, k+2 of those remaining;
    // a middle corner without a turn (under the geometry tolerance) is dropped, a convex one
    // whose triangle holds no other remaining corner (edges included) becomes a triangle and is
    // dropped. `triangles` is emptied first; on true it holds the triangles in clipping order,
    // each counter-clockwise on the chosen plane; a corner without a turn goes without one. False,
    // with `triangles` empty, for fewer than three corners, for corners that define no turning
    // sense on any plane (all on one line or one point), and when no ear is found in more than
    // twice as many passes as corners remain (a polygon that crosses itself, for instance).
    virtual bool TriangulatePolygon(const std::vector<PolygonInput>& polygon,
                                    std::vector<Triangle>& triangles) = 0;

    // Slot 11. Empties `bytes`, then lets the host's WriteBlockData(a, stream, b, text) write
    // into a fresh block; on the host's true the written bytes are moved into `bytes` and the
    // result is true. False (with `bytes` empty) when the host refuses or none is set.
    virtual bool WriteHostBlock(int32_t a, std::vector<unsigned char>& bytes, int32_t b,
                                std::string text) = 0;

    // Slot 12. Resets `object` to a default item, then lets the host's ReadBlockData fill it
    // from a DataPipe::CDataBuffer that reads `bytes` in place from the start (a host writing
    // through the buffer writes into `bytes`). The host's answer is the result; false when no
    // host is set or `bytes` is too large for a block (over 4 GiB).
    virtual bool ReadHostBlock(std::vector<unsigned char>& bytes, ExtensionItem& object) = 0;

    // Slot 13. The host's HostTextValueTest(text, value).
    virtual bool TextValueTest(std::string text, int32_t value) = 0;
    // Slots 14 to 16. The host's HostValueA / B / C(); 0 without a host.
    virtual int32_t HostValueA() = 0;
    virtual int32_t HostValueB() = 0;
    virtual int32_t HostValueC() = 0;

    // Slot 17. Hands the polygons to the polygon math module "libPLOVEM.so" (found next to the
    // library's own file, or in the lib directory beside it) and appends the points it computes to
    // `points`, which is not emptied first. The module computes the outline of the union of the
    // polygons whose flag is clear, less the union of those whose flag is set: every ring of that
    // region as its points followed by its first point again, each outer ring counter-clockwise and
    // followed by its holes (clockwise), in an order fixed for the same input. Polygons of fewer
    // than three corners add nothing. False, with `points` unchanged, when the module cannot be
    // loaded or refuses the input (a coordinate that is not finite).
    virtual bool ProcessPolygons(const std::vector<MathPolygon>& polygons,
                                 std::vector<Point2>& points) = 0;

    // Slot 18. Stores the host's main window (the owner of message boxes) in `*window` and
    // returns true when it is not null. Without a host, or with a null `window`, returns false
    // and stores nothing.
    virtual bool GetMainWindow(void** window) = 0;

    // Slot 19. Reserved: returns false at once.
    virtual bool ReservedOp(int32_t a, int32_t b) = 0;
};

} // namespace TAVRO::APP::System
