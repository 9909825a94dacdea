// The C++ side of py_mesh1m_vs_cpp: asked on the bus (code kBuildMesh), it builds a surface
// drawing of the grid the Python plug-in builds (kColumns x kRows quads, two triangles each,
// vertices with position, normal and texture coordinate), destroys it again, and writes the
// seconds the building took into the message's text.

#include <TAVRO/APP/I3DDrawTools.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/PluginHelper.h>

#include <chrono>
#include <string>

namespace {

namespace App = TAVRO::APP::System;

constexpr unsigned kChannel = 0x60000061;
constexpr int32_t kBuildMesh = 0x60000062;
constexpr uint32_t kColumns = 1000;
constexpr uint32_t kRows = 500;

class CMeshPlugin;

class BuildListener final : public App::IMessageHandler {
public:
    explicit BuildListener(CMeshPlugin& plugin) : plugin_(plugin) {}
    bool OnMessage(App::MessageRecord* message, const App::MessageListener*) override;

private:
    CMeshPlugin& plugin_;
};

class CMeshPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    bool OnSystemReady() override {
        App::MessageListener listener;
        listener.channels = {kChannel};
        listener.handler = &listener_;
        return System().p3DDrawTools != nullptr &&
               registration_.Register(System().pMessage, listener);
    }

    // Seconds to build and draw the grid; negative when the drawing failed.
    double Build() {
        const auto start = std::chrono::steady_clock::now();
        App::SurfaceGeometry geometry;
        geometry.name = "grid";
        App::MeshPart part;
        for (uint32_t r = 0; r <= kRows; ++r) {
            for (uint32_t c = 0; c <= kColumns; ++c) {
                App::MeshVertex v;
                v.x = c;
                v.y = r;
                v.u = c / double(kColumns);
                v.v = r / double(kRows);
                part.AppendVertex(v);
            }
        }
        for (uint32_t r = 0; r < kRows; ++r) {
            for (uint32_t c = 0; c < kColumns; ++c) {
                const uint32_t a = r * (kColumns + 1) + c;
                const uint32_t b = a + kColumns + 1;
                part.AppendTriangle({a, a + 1, b + 1});
                part.AppendTriangle({a, b + 1, b});
            }
        }
        geometry.parts.push_back(std::move(part));
        GUID id{};
        const bool drawn = System().p3DDrawTools->CreateSurfaceDrawing(&geometry, &id);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        System().p3DDrawTools->DestroyDrawing(&id);
        return drawn ? seconds : -1.0;
    }

private:
    BuildListener listener_{*this};
    TAVRO::APP::ListenerRegistration registration_;
};

bool BuildListener::OnMessage(App::MessageRecord* message, const App::MessageListener*) {
    if (message->code != kBuildMesh) {
        return false;
    }
    message->text = std::to_string(plugin_.Build());
    return true;
}

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CMeshPlugin, "mesh_cpp", "1.0", "Builds a 1M-triangle mesh when asked",
                        "I3DDrawTools IMessage")
