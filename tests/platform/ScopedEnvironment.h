/*
 * Notes a variable's current state before each change made through it, and its destructor plays
 * these notes back.
 */
#pragma once

// Sets or removes environment variables for one test and puts the old values back afterwards.

#include <TAVRO/PLATFORM/Environment.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TAVRO::Test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        // Goes backwards because a variable may be saved more than once. If it was "1" and was set
        // to "2" and then "3", the notes are "1", "2"; undoing the last first ends at "1", while
        // going forwards would leave "2".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                Platform::SetEnvironmentValue(it->first, *it->second);
            } else {
                Platform::UnsetEnvironmentValue(it->first);
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value) {
        Save(name);
        Platform::SetEnvironmentValue(name, value);
    }
    void Unset(const std::string& name) {
        Save(name);
        Platform::UnsetEnvironmentValue(name);
    }

private:
    void Save(const std::string& name) {
        std::string value;
        if (Platform::GetEnvironmentValue(name, value)) {
            saved_.emplace_back(name, value);
        } else {
            saved_.emplace_back(name, std::nullopt);
        }
    }

    // An empty optional means the variable was not set, which differs from being set to "".
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace TAVRO::Test
