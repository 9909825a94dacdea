#pragma once

#include <TAVRO/APP/Forward.h>

#include <string>

namespace TAVRO::APP::System {

// The record in which the host lists the OGRE objects and resources it creates while it loads a
// model into a drawing (IAppHost::LoadModelIntoNode). The drawing service installs a collector
// as the host's current one for the load and keeps it with the drawing; destroying the drawing
// destroys exactly the objects and removes exactly the resources listed here.
//
// Each operation appends its argument to one list, in call order; duplicates are kept. The
// collector never owns the objects, and the host must not delete a collector.
class IOgreResourceCollector {
public:
    virtual ~IOgreResourceCollector() = default;

    // A billboard set created for the model; it is detached and destroyed with the drawing.
    virtual void AddBillboardSet(Ogre::BillboardSet* set) = 0;
    // The name of a texture created for the model; removed with the drawing if OGRE still has it.
    virtual void AddTextureName(std::string name) = 0;
    // A manual object created for the model; detached and destroyed with the drawing.
    virtual void AddManualObject(Ogre::ManualObject* object) = 0;
    // A further texture name; removed after those of AddTextureName.
    virtual void AddSecondTextureName(std::string name) = 0;
    // A manual object destroyed first of all, before every other object of the drawing.
    virtual void AddEarlyManualObject(Ogre::ManualObject* object) = 0;
    // An entity created for the model; destroyed (not detached first) with the drawing.
    virtual void AddEntity(Ogre::Entity* entity) = 0;
    // The name of a material created for the model; removed with the drawing if OGRE has it.
    virtual void AddMaterialName(std::string name) = 0;
    // The name of a mesh created for the model; always handed to the mesh manager's removal.
    virtual void AddMeshName(std::string name) = 0;
};

} // namespace TAVRO::APP::System
