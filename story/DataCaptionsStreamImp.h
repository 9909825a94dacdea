/*
 * Presents an ordered list of captions objects as a stream, forwarding each list operation to an
 * ObjectList and returning its answer. The class adds no checks of its own, so what happens on a
 * bad index or a null object is settled in the list.
 */
#pragma once

#include "story/ObjectImp.h"
#include "story/ObjectList.h"
#include "story/StoryImp.h"

namespace TAVRO::APP::System {

// A captions stream: the ordered list of its captions objects.
class CStoryImp::CDataCaptionsStreamImp : public CObjectImp<IDataCaptionsStream> {
public:
    using Element = IDataCaptions;

    std::string GetTypeName() const override { return "IDataCaptionsStream"; }
    bool GetCaptions(uint32_t index, IDataCaptions** out) const override {
        return list_.Get(index, out);
    }
    int GetCaptionsCount() const override { return list_.Count(); }
    bool InsertCaptions(uint32_t index, IDataCaptions* captions) override {
        return list_.Insert(index, captions);
    }
    bool RemoveCaptions(uint32_t index) override { return list_.Remove(index); }
    bool RemoveAllCaptions() override { return list_.RemoveAll(); }
    bool DetachAllCaptions() override { return list_.DetachAll(); }
    bool CopyFrom(IDataCaptionsStream* other) override;

    ObjectList<IDataCaptions>& List() { return list_; }
    const ObjectList<IDataCaptions>& List() const { return list_; }
    // The captions list is this class's only field and is left out here, so nothing remains to
    // copy.
    void CopyOwnFieldsFrom(const CDataCaptionsStreamImp&) {}

private:
    ObjectList<IDataCaptions> list_;
};

} // namespace TAVRO::APP::System
