/*
 * Presents an ordered list of stories as the story book by forwarding to an ObjectList, which
 * settles bad indexes and null stories. The order is the one given by the insertion indexes.
 */
#pragma once

#include "story/ObjectImp.h"
#include "story/ObjectList.h"
#include "story/StoryImp.h"

namespace TAVRO::APP::System {

// The story book: the ordered list of the process's stories.
class CStoryImp::CDataStoryBookImp : public CObjectImp<IDataStoryBook> {
public:
    using Element = IDataStory;

    std::string GetTypeName() const override { return "IDataStoryBook"; }
    bool GetStory(uint32_t index, IDataStory** out) const override { return list_.Get(index, out); }
    int GetStoryCount() const override { return list_.Count(); }
    bool InsertStory(uint32_t index, IDataStory* story) override {
        return list_.Insert(index, story);
    }
    bool RemoveStory(uint32_t index) override { return list_.Remove(index); }
    bool RemoveAllStories() override { return list_.RemoveAll(); }
    // A book cannot be copied: the call refuses any argument, the book itself included, and
    // changes nothing.
    bool CopyFrom(IDataStoryBook*) override { return false; }

    ObjectList<IDataStory>& List() { return list_; }
    const ObjectList<IDataStory>& List() const { return list_; }

private:
    ObjectList<IDataStory> list_;
};

} // namespace TAVRO::APP::System
