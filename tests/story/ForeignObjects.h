/*
 * Implements the story interfaces with fixed answers, for tests that pass the store objects it did
 * not create. A template holds the id, type name and extension, and the concrete classes add
 * constant getters and setters that report success but keep nothing. Their CopyFrom refuses every
 * source. Tests that list such an object in a path unlist it before its scope ends, as the path
 * would otherwise keep a pointer to a dead object.
 */
#pragma once

// Story objects of another implementation than the library's, as a plug-in could make them:
// they answer through the interfaces only. Each takes the id it reports.

#include <TAVRO/APP/IStory.h>

#include <string>

namespace TAVRO::Test {

using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::ExtensionItem;
using TAVRO::APP::System::IDataExtention;
using TAVRO::APP::System::IStory;

// Stores nothing: SetItem reports success, yet GetItem fails for any id and leaves the output as
// it was.
class ForeignExtention : public IDataExtention {
public:
    bool SetItem(const ExtensionItem&) override { return true; }
    bool GetItem(const GUID&, ExtensionItem*) override { return false; }
    bool RemoveItem(const GUID&) override { return false; }
    bool Clear() override { return true; }
    bool CopyFrom(IDataExtention*) override { return false; }
};

// Answers the calls common to story objects, and the derived class adds those of its Interface.
// The type name is a constructor argument, so it need not match the interface that is really
// implemented.
template <class Interface> class ForeignObject : public Interface {
public:
    explicit ForeignObject(const GUID& id, std::string typeName)
        : id_(id), typeName_(std::move(typeName)) {}
    GUID GetID() const override { return id_; }
    std::string GetName() const override { return "foreign"; }
    bool SetName(const std::string&) override { return true; }
    std::string GetTypeName() const override { return typeName_; }
    // The extension is a member: the pointer is valid as long as this object lives, and the caller
    // must not delete it.
    IDataExtention* GetExtention() override { return &extension_; }
    IDataExtention* QueryExtention() override { return &extension_; }

private:
    GUID id_;
    std::string typeName_;
    ForeignExtention extension_;
};

// Reads as time 1.0 with a default camera whatever was set before, so a test can tell whether a
// copy took anything from it.
class ForeignPoint : public ForeignObject<IStory::IDataCameraPathPoint> {
public:
    explicit ForeignPoint(const GUID& id) : ForeignObject(id, "IDataCameraPathPoint") {}
    double GetTime() const override { return 1.0; }
    bool SetTime(double) override { return true; }
    CameraState GetCamera() const override { return CameraState(); }
    bool SetCamera(const CameraState&) override { return true; }
    bool CopyFrom(IDataCameraPathPoint*) override { return false; }
};

// Has no entries and refuses new ones, so the count of 0 holds. A failed GetEntry does not touch
// its output.
class ForeignCaptions : public ForeignObject<IStory::IDataCaptions> {
public:
    explicit ForeignCaptions(const GUID& id) : ForeignObject(id, "IDataCaptions") {}
    double GetValueA() const override { return 0.0; }
    bool SetValueA(double) override { return true; }
    double GetValueB() const override { return 0.0; }
    bool SetValueB(double) override { return true; }
    TAVRO::APP::System::OpaqueWord GetRawWord() const override { return {}; }
    bool SetRawWord(const TAVRO::APP::System::OpaqueWord&) override { return true; }
    bool GetEntry(uint32_t, TAVRO::APP::System::CaptionEntry*) const override { return false; }
    int GetEntryCount() const override { return 0; }
    bool InsertEntry(uint32_t, const TAVRO::APP::System::CaptionEntry&) override { return false; }
    bool RemoveEntry(uint32_t) override { return false; }
    bool ClearEntries() override { return true; }
    bool CopyFrom(IDataCaptions*) override { return false; }
};

// A camera path with no points; its type name may lie.
class ForeignPath : public ForeignObject<IStory::IDataCameraPath> {
public:
    explicit ForeignPath(const GUID& id, std::string typeName = "IDataCameraPath")
        : ForeignObject(id, std::move(typeName)) {}
    // Writes null before failing, so out must point to a variable.
    bool GetPoint(uint32_t, IStory::IDataCameraPathPoint** out) const override {
        *out = nullptr;
        return false;
    }
    int GetPointCount() const override { return 0; }
    bool InsertPoint(uint32_t, IStory::IDataCameraPathPoint*) override { return false; }
    bool RemovePoint(uint32_t) override { return false; }
    bool RemoveAllPoints() override { return true; }
    bool DetachAllPoints() override { return true; }
    bool CopyFrom(IDataCameraPath*) override { return false; }
};

// An object that claims to be a story without being one.
class ImpostorStory : public ForeignObject<IStory::IDataCameraPathPoint> {
public:
    // The interface underneath is that of a camera path point; only the reported name says story.
    // A cast that relied on the name alone would hand out a pointer of the wrong type.
    explicit ImpostorStory(const GUID& id) : ForeignObject(id, "IDataStory") {}
    double GetTime() const override { return 0.0; }
    bool SetTime(double) override { return true; }
    CameraState GetCamera() const override { return CameraState(); }
    bool SetCamera(const CameraState&) override { return true; }
    bool CopyFrom(IDataCameraPathPoint*) override { return false; }
};

} // namespace TAVRO::Test
