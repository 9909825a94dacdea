#pragma once

#include "story/DataExtentionImp.h"

#include <TAVRO/APP/IObject.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <exception>
#include <string>

namespace TAVRO::APP::System {

// Makes a story object for loading, which resets it and reads its id before anything asks for
// it: the object starts with the null id, and no fresh one is drawn (a million points are a
// million ids drawn for nothing otherwise).
struct ForLoading {};

// The IObject part of every story object: a fresh id at construction (the null id when made
// ForLoading), a name and the embedded data extension. `Interface` is the object's data interface
// (derived from IObject).
template <class Interface> class CObjectImp : public Interface {
public:
    CObjectImp() : id_(TAVRO::Platform::NewGuid()) {}
    explicit CObjectImp(ForLoading) : id_(TAVRO::Platform::kNullGuid) {}

    GUID GetID() const override { return id_; }
    std::string GetName() const override { return name_; }
    bool SetName(const std::string& name) override {
        try {
            name_ = name;
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    std::string GetTypeName() const override { return "IObject"; }
    IDataExtention* GetExtention() override { return &extension_; }
    IDataExtention* QueryExtention() override { return &extension_; }

    // Replaces the id. Only loading does this, before the object is indexed.
    void SetID(const GUID& id) { id_ = id; }
    // The name itself, for loading to read into in place.
    std::string& LoadedName() { return name_; }

    // The null id, an empty name and an empty extension: the common part of the kinds'
    // ResetToDefaults, which loading calls before reading into an object.
    void ResetObjectPart() {
        id_ = TAVRO::Platform::kNullGuid;
        name_.clear();
        extension_.Clear();
    }

    // The extension with the library's own operations (items in order, first-wins insertion).
    CDataExtentionImp& Extension() { return extension_; }
    const CDataExtentionImp& Extension() const { return extension_; }

private:
    GUID id_;
    std::string name_;
    CDataExtentionImp extension_;
};

} // namespace TAVRO::APP::System
