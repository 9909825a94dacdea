/*
 * Holds a channel's kind and flag and forwards the time window operations to an ObjectList, which
 * decides on bad indexes and null windows. The kind matters to the camera path sample, which
 * refuses to build from a channel whose kind is not 1.
 */
#pragma once

#include "story/ObjectImp.h"
#include "story/ObjectList.h"
#include "story/StoryImp.h"

namespace TAVRO::APP::System {

// A channel: a kind (1 = camera channel), a flag and the ordered list of its time windows.
class CStoryImp::CDataChannelImp : public CObjectImp<IDataChannel> {
public:
    using Element = IDataTimeWindow;

    std::string GetTypeName() const override { return "IDataChannel"; }
    int GetKind() const override { return kind_; }
    // Takes any number without a check; a new channel has kind 0 and so is no camera channel until
    // this is called.
    bool SetKind(int kind) override {
        kind_ = kind;
        return true;
    }
    bool GetFlag() const override { return flag_; }
    bool SetFlag(bool flag) override {
        flag_ = flag;
        return true;
    }
    bool GetTimeWindow(uint32_t index, IDataTimeWindow** out) const override {
        return list_.Get(index, out);
    }
    int GetTimeWindowCount() const override { return list_.Count(); }
    bool InsertTimeWindow(uint32_t index, IDataTimeWindow* window) override {
        return list_.Insert(index, window);
    }
    bool RemoveTimeWindow(uint32_t index) override { return list_.Remove(index); }
    bool RemoveAllTimeWindows() override { return list_.RemoveAll(); }
    bool DetachAllTimeWindows() override { return list_.DetachAll(); }
    bool CopyFrom(IDataChannel* other) override;

    ObjectList<IDataTimeWindow>& List() { return list_; }
    const ObjectList<IDataTimeWindow>& List() const { return list_; }
    // Copies the kind and the flag only; the time windows are not touched here.
    void CopyOwnFieldsFrom(const CDataChannelImp& other) {
        kind_ = other.kind_;
        flag_ = other.flag_;
    }

private:
    int kind_ = 0;
    bool flag_ = false;
    ObjectList<IDataTimeWindow> list_;
};

} // namespace TAVRO::APP::System
