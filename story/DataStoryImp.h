/*
 * Presents an ordered list of channels as a story; the calls go straight to an ObjectList and its
 * result comes back unchanged, so the rules for indexes and null channels are the list's.
 */
#pragma once

#include "story/ObjectImp.h"
#include "story/ObjectList.h"
#include "story/StoryImp.h"

namespace TAVRO::APP::System {

// A story: the ordered list of its channels.
class CStoryImp::CDataStoryImp : public CObjectImp<IDataStory> {
public:
    using Element = IDataChannel;

    std::string GetTypeName() const override { return "IDataStory"; }
    bool GetChannel(uint32_t index, IDataChannel** out) const override {
        return list_.Get(index, out);
    }
    int GetChannelCount() const override { return list_.Count(); }
    bool InsertChannel(uint32_t index, IDataChannel* channel) override {
        return list_.Insert(index, channel);
    }
    bool RemoveChannel(uint32_t index) override { return list_.Remove(index); }
    bool RemoveAllChannels() override { return list_.RemoveAll(); }
    bool CopyFrom(IDataStory* other) override;

    ObjectList<IDataChannel>& List() { return list_; }
    const ObjectList<IDataChannel>& List() const { return list_; }
    // A story has no field besides its channel list, which is not copied here.
    void CopyOwnFieldsFrom(const CDataStoryImp&) {}

private:
    ObjectList<IDataChannel> list_;
};

} // namespace TAVRO::APP::System
