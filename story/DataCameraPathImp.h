/*
 * Forwards each point operation to an ObjectList of non-owning pointers: the points live in the
 * store, and removing one from the path also deletes it there.
 */
#pragma once

#include "story/ObjectImp.h"
#include "story/ObjectList.h"
#include "story/StoryImp.h"

namespace TAVRO::APP::System {

// A camera path: the ordered list of its points, in insertion order.
class CStoryImp::CDataCameraPathImp final : public CObjectImp<IDataCameraPath> {
public:
    using Element = IDataCameraPathPoint;

    std::string GetTypeName() const override { return "IDataCameraPath"; }
    bool GetPoint(uint32_t index, IDataCameraPathPoint** out) const override {
        return list_.Get(index, out);
    }
    int GetPointCount() const override { return list_.Count(); }
    bool InsertPoint(uint32_t index, IDataCameraPathPoint* point) override {
        return list_.Insert(index, point);
    }
    bool RemovePoint(uint32_t index) override { return list_.Remove(index); }
    bool RemoveAllPoints() override { return list_.RemoveAll(); }
    // Unlike RemoveAllPoints, this leaves the points alive in the store, merely unlisted.
    bool DetachAllPoints() override { return list_.DetachAll(); }
    bool CopyFrom(IDataCameraPath* other) override;

    ObjectList<IDataCameraPathPoint>& List() { return list_; }
    const ObjectList<IDataCameraPathPoint>& List() const { return list_; }
    // CopyListingFrom calls this once points and name are copied; a path has no other fields of
    // its own, so nothing remains to copy here.
    void CopyOwnFieldsFrom(const CDataCameraPathImp&) {}

private:
    ObjectList<IDataCameraPathPoint> list_;
};

} // namespace TAVRO::APP::System
