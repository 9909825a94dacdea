#pragma once

#include <TAVRO/PLATFORM/Environment.h>

#include <string>

namespace TAVRO::Test {

// Sets or removes "ConfigDir" for its lifetime and puts back what was there before.
class ScopedConfigDir {
public:
    ScopedConfigDir() { hadValue_ = Platform::GetEnvironmentValue("ConfigDir", previous_); }
    ~ScopedConfigDir() {
        if (hadValue_) {
            Platform::SetEnvironmentValue("ConfigDir", previous_);
        } else {
            Platform::UnsetEnvironmentValue("ConfigDir");
        }
    }
    ScopedConfigDir(const ScopedConfigDir&) = delete;
    ScopedConfigDir& operator=(const ScopedConfigDir&) = delete;

    void Set(const std::string& value) { Platform::SetEnvironmentValue("ConfigDir", value); }
    void Unset() { Platform::UnsetEnvironmentValue("ConfigDir"); }

private:
    bool hadValue_ = false;
    std::string previous_;
};

} // namespace TAVRO::Test
