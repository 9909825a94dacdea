#pragma once

#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <Ogre.h>

namespace TAVRO::Bench {

// The reference host on the test fixture's OGRE scene, bound to the manager while it lives; when
// it goes, the host is unbound and OGRE shut down.
class HostOnTestScene {
public:
    HostOnTestScene() : host_(Host::HostSettings{}, SceneOf(Scene())) {
        APP::GetAppManager()->SetHost(&host_);
    }
    ~HostOnTestScene() {
        APP::GetAppManager()->SetHost(nullptr);
        Test::TestOgre::Shutdown();
    }
    HostOnTestScene(const HostOnTestScene&) = delete;
    HostOnTestScene& operator=(const HostOnTestScene&) = delete;

    Host::CReferenceHost& ReferenceHost() { return host_; }
    static Ogre::SceneManager& Scene() { return *Test::TestOgre::Get().sceneManager(); }

private:
    static Host::HostScene SceneOf(Ogre::SceneManager& scene) {
        Host::HostScene hostScene;
        hostScene.sceneManager = &scene;
        return hostScene;
    }

    Host::CReferenceHost host_;
};

} // namespace TAVRO::Bench
