#pragma once

#include <TAVRO/APP/ITools.h>

namespace TAVRO::APP::System {

// The general tools service (entry 7 of the service table). Holds no state; the single instance
// is SingleInstance<CToolsImp>::Get(). Other services use it too: the message bus asks
// GetMainWindow for the owner of its message box, the scene service uses TextQueryA to C.
class CToolsImp : public ITools {
public:
    CToolsImp() = default;

    std::string TextQueryD(std::string text) override;
    std::string TextQueryWithValueA(std::string text, int32_t value) override;
    std::string TextQueryWithValueB(std::string text, int32_t value) override;
    std::string TextQueryA(std::string text) override;
    std::string TextQueryB(std::string text) override;
    std::string TextQueryC(std::string text) override;
    bool TextPairTest(std::string first, std::string second) override;
    bool GetViewportSize(int32_t* width, int32_t* height) override;
    bool ComputeSunPosition(double latitude, int32_t unused, int32_t month, int32_t day,
                            double hour, double* azimuth, double* altitude) override;
    bool TriangulatePolygon(const std::vector<PolygonInput>& polygon,
                            std::vector<Triangle>& triangles) override;
    bool WriteHostBlock(int32_t a, std::vector<unsigned char>& bytes, int32_t b,
                        std::string text) override;
    bool ReadHostBlock(std::vector<unsigned char>& bytes, ExtensionItem& object) override;
    bool TextValueTest(std::string text, int32_t value) override;
    int32_t HostValueA() override;
    int32_t HostValueB() override;
    int32_t HostValueC() override;
    bool ProcessPolygons(const std::vector<MathPolygon>& polygons,
                         std::vector<Point2>& points) override;
    bool GetMainWindow(void** window) override;
    bool ReservedOp(int32_t a, int32_t b) override;
};

} // namespace TAVRO::APP::System
