/*
 * Serves scene queries and changes by passing them to whichever host is current at the time of the
 * call, and keeps its own registry of scene objects keyed by id. Operations that need the host
 * fetch it anew and give a neutral answer, such as false, 0 or a default point, when there is
 * none. Node operations by name share one lookup, and the two ray queries share one helper that
 * differs only in a mode value. Matching a name walks the registry, compares derived forms of the
 * name with each record's texts, hands out the flags of a match and may message its listener.
 */
#include "project/SceneImp.h"

#include "project/OgrePoint3.h"
#include "services/Services.h"

#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/ITools.h>

#include <OgreAxisAlignedBox.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace TAVRO::APP::System {
namespace {

// The node a name addresses: the host's node of that name, or the scene's root node for the
// empty name. Null when there is none.
Ogre::SceneNode* FindNodeByName(IAppHost& host, const std::string& name) {
    if (!name.empty()) {
        Ogre::SceneNode* node = nullptr;
        // The host's result decides, not the pointer: whatever a failed lookup left in node is
        // dropped, so callers need only test for null.
        return host.FindSceneNode(name, node) ? node : nullptr;
    }
    Ogre::SceneManager* manager = host.GetSceneManager();
    if (manager == nullptr) {
        return nullptr;
    }
    // An exception from the scene manager becomes null, so operations on the root report failure
    // the same way as for an unknown name.
    try {
        return manager->getRootSceneNode();
    } catch (...) {
        return nullptr;
    }
}

// Mode 1 is IntersectRay's, mode 0 IntersectRayB's.
bool CastRay(const Point3* origin, const Point3* direction, int32_t a, Point3* hit, int32_t b,
             int32_t mode) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || origin == nullptr || direction == nullptr || hit == nullptr) {
        return false;
    }
    const Ogre::Ray ray(ToOgreVector(*origin), ToOgreVector(*direction));
    // The query fills a local point, so the caller's hit keeps its old value when the ray meets
    // nothing.
    Ogre::Vector3 point(Ogre::Vector3::ZERO);
    if (!host->RayQuery(a, ray, point, b, mode)) {
        return false;
    }
    *hit = ToPoint3(point);
    return true;
}

// The tools service's three derived forms of the queried name, each asked for once and only
// when a record has a text to compare with it.
class NameForms {
public:
    explicit NameForms(std::string name) : name_(std::move(name)) {}

    const std::string& A() { return Get(a_, &ITools::TextQueryA); }
    const std::string& B() { return Get(b_, &ITools::TextQueryB); }
    const std::string& C() { return Get(c_, &ITools::TextQueryC); }

private:
    using Query = std::string (ITools::*)(std::string);

    // Fills the slot on first use and returns a reference into this object, valid while the object
    // lives. The optional, not the text, marks a form as fetched, so an empty answer is not asked
    // for again.
    const std::string& Get(std::optional<std::string>& form, Query query) {
        if (!form) {
            // The query takes its text by value, so name_ stays intact for the other forms.
            form = (Services::Tools()->*query)(name_);
        }
        return *form;
    }

    std::string name_;
    std::optional<std::string> a_;
    std::optional<std::string> b_;
    std::optional<std::string> c_;
};

// Each text is compared only with its own form. The emptiness test comes first, so an empty text
// neither equals an empty form nor causes a query: a record with only text2 set asks for form B
// alone.
bool MatchesName(const SceneObjectRecord& record, NameForms& forms) {
    return (!record.text1.empty() && record.text1 == forms.A()) ||
           (!record.text2.empty() && record.text2 == forms.B()) ||
           (!record.text3.empty() && record.text3 == forms.C());
}

// The dispatch result is not looked at, so a listener's answer has no influence on the walk in
// NotifySceneObjectsByName.
void TellListener(const GUID& listener) {
    MessageRecord message;
    message.code = SCENE_OBJECT_MATCHED;
    message.channels = {APP_CHANNEL};
    message.targets = {listener};
    int32_t result = MSG_RESULT_NONE;
    Services::Message()->Dispatch(&message, &result);
}

} // namespace

Point3 CSceneImp::GetSceneOrigin() {
    IAppHost* host = Services::CurrentHost();
    // A caller that must tell a missing origin from one lying at the default point has to ask
    // HasSceneOrigin.
    if (host == nullptr || !host->HasSceneOrigin()) {
        return Point3{};
    }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    host->GetSceneOriginFloats(&x, &y, &z);
    // The host hands the origin out in single precision but converts world points with it in
    // double (ConvertWorldPoint): the world point at minus the single-precision origin lands
    // on the small remainder, which single precision carries to a few nanometres. A remainder
    // beyond the rounding of single precision means a host that converts otherwise; then the
    // single-precision origin stands.
    const Point3 rounded{x, y, z};
    const Ogre::Vector3 rest = host->ConvertWorldPoint(-rounded.x, -rounded.y, -rounded.z);
    const double values[3] = {rounded.x, rounded.y, rounded.z};
    const double remainders[3] = {rest.x, rest.y, rest.z};
    double refined[3];
    for (int i = 0; i < 3; ++i) {
        // The component came from a float, so the cast is exact, and it makes nextafter step in
        // single precision instead of double.
        const float value = static_cast<float>(values[i]);
        // The gap to the next larger float magnitude, equal for both signs. Near 1000000 it is
        // 0.0625: a true origin of 1000000.02 arrives as 1000000, its remainder 0.02 is within the
        // gap, and the sum restores 1000000.02. A remainder of 5 would be refused and 1000000
        // kept.
        const double ulp =
            std::nextafter(std::fabs(value), std::numeric_limits<float>::infinity()) -
            double(std::fabs(value));
        // Each axis is decided on its own, and a NaN remainder fails the comparison, which keeps
        // the single-precision value.
        refined[i] = std::fabs(remainders[i]) <= ulp ? values[i] + remainders[i] : values[i];
    }
    return Point3{refined[0], refined[1], refined[2]};
}

// The 0 given without a host cannot be told from a host's own 0.
int32_t CSceneImp::SceneValueA() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostSceneValueA() : 0;
}

int32_t CSceneImp::SceneOpC(int32_t a, int32_t b, int32_t c) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostSceneOpC(a, b, c) : 0;
}

bool CSceneImp::AddSceneObject(const SceneObjectRecord* record) {
    if (record == nullptr || Platform::IsNullGuid(record->id) ||
        Platform::IsNullGuid(record->listener)) {
        return false;
    }
    // The map stores a copy, so the caller's record need not outlive the call. An id already
    // present has its whole record replaced, and the answer is true in both cases.
    objects_.insert_or_assign(record->id, *record);
    return true;
}

void CSceneImp::RemoveSceneObject(const GUID* id) {
    if (id != nullptr) {
        objects_.erase(*id);
    }
}

void CSceneImp::ClearSceneObjects() {
    objects_.clear();
}

bool CSceneImp::IntersectRay(const Point3* origin, const Point3* direction, int32_t a, Point3* hit,
                             int32_t b) {
    return CastRay(origin, direction, a, hit, b, 1);
}

int32_t CSceneImp::SceneOpB(int32_t value) {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->HostSceneOpB(value) : 0;
}

bool CSceneImp::ApplyFactorByName(const std::string& nodeName, double value) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    Ogre::SceneNode* node = FindNodeByName(*host, nodeName);
    // The host gets the node's own name instead of nodeName, so an empty nodeName reaches it as
    // the name of the root node.
    return node != nullptr && host->ApplyNodeFactor(node->getName(), value);
}

bool CSceneImp::SetVisibleByName(const std::string& nodeName, bool hide, bool cascade) {
    IAppHost* host = Services::CurrentHost();
    Ogre::SceneNode* node = host != nullptr ? FindNodeByName(*host, nodeName) : nullptr;
    if (node == nullptr) {
        return false;
    }
    // The parameter says hide while Ogre expects visible, hence the negation. With cascade, Ogre
    // applies the setting to the child nodes too.
    node->setVisible(!hide, cascade);
    return true;
}

bool CSceneImp::ShowBoundingBoxByName(const std::string& nodeName, bool show) {
    IAppHost* host = Services::CurrentHost();
    Ogre::SceneNode* node = host != nullptr ? FindNodeByName(*host, nodeName) : nullptr;
    if (node == nullptr) {
        return false;
    }
    node->showBoundingBox(show);
    return true;
}

bool CSceneImp::GetBoundsByName(const std::string& name, Point3* min, Point3* max) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || min == nullptr || max == nullptr) {
        return false;
    }
    Ogre::AxisAlignedBox bounds;
    // The name goes straight to the host without FindNodeByName, so the empty name is not turned
    // into the root node here. Both corners are written only after success.
    if (!host->GetNamedBounds(name, bounds)) {
        return false;
    }
    *min = ToPoint3(bounds.getMinimum());
    *max = ToPoint3(bounds.getMaximum());
    return true;
}

bool CSceneImp::HasSceneOrigin() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr && host->HasSceneOrigin();
}

bool CSceneImp::FitOriginToPoint(const Point3* point) {
    IAppHost* host = Services::CurrentHost();
    // An origin that already exists is never refitted; the call answers false and leaves it alone.
    if (host == nullptr || point == nullptr || host->HasSceneOrigin()) {
        return false;
    }
    MeshVertex vertex; // normal (0, 0, 1), texture coordinate (0, 0)
    vertex.x = point->x;
    vertex.y = point->y;
    vertex.z = point->z;
    host->FitOriginToPoints(std::vector<MeshVertex>{vertex});
    // True means that the host was asked; HasSceneOrigin tells whether it now has an origin.
    return true;
}

bool CSceneImp::IntersectRayB(const Point3* origin, const Point3* direction, int32_t a, Point3* hit,
                              int32_t b) {
    return CastRay(origin, direction, a, hit, b, 0);
}

bool CSceneImp::NotifySceneObjectsByName(std::string name, bool notify, bool* flagA, bool* flagB) {
    bool a = false;
    bool b = false;
    auto report = [&] {
        if (flagA != nullptr) {
            *flagA = a;
        }
        if (flagB != nullptr) {
            *flagB = b;
        }
    };
    // Runs ahead of the host test, so both flags are defined as false even when the call fails.
    report();
    if (Services::CurrentHost() == nullptr) {
        return false;
    }
    NameForms forms(std::move(name));
    // The host's text queries and the listeners run outside this service and may add, remove
    // or clear records: each step works on a copy and finds its successor by key afterwards.
    auto next = objects_.begin();
    while (next != objects_.end()) {
        const GUID key = next->first;
        const SceneObjectRecord record = next->second;
        if (MatchesName(record, forms)) {
            // Overwriting an earlier match loses nothing: had it set either flag, the walk would
            // have ended there.
            a = record.flagA;
            b = record.flagB;
            // The flags are handed out before the listener is told, so they are already in place
            // should the dispatch throw.
            report();
            if (notify && record.notify) {
                TellListener(record.listener);
            }
            if (a || b) {
                break;
            }
        }
        // The old iterator may be dead by now, so the key is looked up again. With ids 1, 2 and 3,
        // if the listener of 2 removes 2 and 3 and adds 4, the walk goes on at 4; a record added
        // below 2 is not visited.
        next = objects_.upper_bound(key);
    }
    return true;
}

} // namespace TAVRO::APP::System
