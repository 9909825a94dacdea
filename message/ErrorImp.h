#pragma once

#include <TAVRO/APP/IError.h>

#include <string>

namespace TAVRO::APP::System {

// The single error object (SingleInstance<CErrorImp>): the last error text, an optional data
// block and whether the object owns that block.
class CErrorImp : public IError {
public:
    CErrorImp() = default;
    ~CErrorImp() override;
    CErrorImp(const CErrorImp&) = delete;
    CErrorImp& operator=(const CErrorImp&) = delete;

    bool GetNote(std::string& note) const override;
    bool GetError(std::string& text, void** data) const override;
    void SetError(const std::string& text, void* data, bool owns) override;

private:
    std::string note_;
    std::string errorText_;
    void* data_ = nullptr;
    bool ownsData_ = false;
};

} // namespace TAVRO::APP::System
