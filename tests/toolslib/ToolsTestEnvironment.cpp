// Every toolslib test runs with the temporary directory (and so the runtime directory of the
// waiting resources) in a scratch directory of its own; at the end no data file may be left in
// it.

#include <TAVRO/PLATFORM/Files.h>

#include "platform/ScopedEnvironment.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace TAVRO::Test {
namespace {

class ToolsTestEnvironment : public testing::Environment {
public:
    void SetUp() override {
        scratch_ = std::make_unique<TAVRO::Test::ScratchDirectory>();
        env_ = std::make_unique<TAVRO::Test::ScopedEnvironment>();
        env_->Set("TMPDIR", scratch_->Path());
        env_->Unset("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        for (const auto& entry : std::filesystem::directory_iterator(scratch_->Path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind("tavro-data-", 0) == 0) {
                ADD_FAILURE() << "a test left a data file behind: " << name;
            }
        }
        env_.reset();
        scratch_.reset();
    }

private:
    std::unique_ptr<TAVRO::Test::ScratchDirectory> scratch_;
    std::unique_ptr<TAVRO::Test::ScopedEnvironment> env_;
};

const testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new ToolsTestEnvironment);

} // namespace
} // namespace TAVRO::Test
