#pragma once

#include "story/ObjectImp.h"
#include "story/StoryImp.h"

#include <TAVRO/APP/StoryRecords.h>

#include <vector>

namespace TAVRO::APP::System {

// A captions object: two values, four opaque bytes and its own caption entries.
class CStoryImp::CDataCaptionsImp : public CObjectImp<IDataCaptions> {
public:
    using CObjectImp<IDataCaptions>::CObjectImp;

    std::string GetTypeName() const override { return "IDataCaptions"; }
    double GetValueA() const override { return valueA_; }
    bool SetValueA(double value) override {
        valueA_ = value;
        return true;
    }
    double GetValueB() const override { return valueB_; }
    bool SetValueB(double value) override {
        valueB_ = value;
        return true;
    }
    OpaqueWord GetRawWord() const override { return rawWord_; }
    bool SetRawWord(const OpaqueWord& word) override {
        rawWord_ = word;
        return true;
    }
    bool GetEntry(uint32_t index, CaptionEntry* out) const override;
    int GetEntryCount() const override { return static_cast<int>(entries_.size()); }
    bool InsertEntry(uint32_t index, const CaptionEntry& entry) override;
    bool RemoveEntry(uint32_t index) override;
    bool ClearEntries() override;
    bool CopyFrom(IDataCaptions* other) override;

    // The entries in order, for saving.
    const std::vector<CaptionEntry>& Entries() const { return entries_; }

    // Back to new captions' values with the null id, before loading reads into them.
    void ResetToDefaults();

private:
    double valueA_ = 0.0;
    double valueB_ = 0.0;
    OpaqueWord rawWord_{0, 0, 0, 0};
    std::vector<CaptionEntry> entries_;
};

} // namespace TAVRO::APP::System
