#pragma once

#include "app/PluginSandbox.h"
#include "app/TVXAppManagerImp.h"
#include "support/MockAppHost.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace TAVRO::Test {

// A manager of its own with a mock host whose app directory is a fresh sandbox, and both
// message channels captured.
class LoaderFixture : public testing::Test {
protected:
    LoaderFixture() {
        using testing::_;
        ON_CALL(host_, GetAppDirectory(_))
            .WillByDefault(
                testing::DoAll(testing::SetArgReferee<0>(sandbox_.Dir()), testing::Return(true)));
        manager_.SetHost(&host_);
    }
    ~LoaderFixture() override {
        manager_.UnloadProgramPlugins();
        manager_.UnloadAppPlugins();
    }

    // The calls of `folder`'s log, with each SETSYSTEM line checked against the manager's table
    // (a copy, not the manager's own record, with the same eleven entries) and shortened to
    // "<stem> SETSYSTEM".
    std::vector<std::string> Calls(const std::string& folder = "") {
        std::vector<std::string> lines = sandbox_.Calls(folder);
        for (std::string& line : lines) {
            const std::string::size_type at = line.find(" SETSYSTEM ");
            if (at == std::string::npos) {
                continue;
            }
            const std::string stem = line.substr(0, at);
            EXPECT_EQ(line, stem + " SETSYSTEM " + DescribeTableCopy(line));
            line = stem + " SETSYSTEM";
        }
        return lines;
    }

    // What a test plug-in writes for the table it received, given the record address it saw.
    std::string DescribeTableCopy(const std::string& line) {
        std::istringstream in(line);
        std::string stem, event, record;
        in >> stem >> event >> record;
        std::ostringstream expected;
        expected << record;
        const auto* entries = reinterpret_cast<void* const*>(manager_.GetSystem());
        for (int i = 0; i < 11; ++i) {
            expected << ' ' << entries[i];
        }
        std::ostringstream own;
        own << static_cast<const void*>(manager_.GetSystem());
        EXPECT_NE(record, own.str()) << "the plug-in got the manager's own table, not a copy";
        return expected.str();
    }

    // The calls one accepted plug-in makes while it is loaded.
    static std::vector<std::string> Accepted(const std::string& stem) {
        return {stem + " ATTACH", stem + " VERSION 116", stem + " INIT", stem + " SETSYSTEM"};
    }

    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : channels_.Boxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    PluginSandbox sandbox_;
    testing::NiceMock<MockAppHost> host_;
    APP::CTVXAppManagerImp manager_;
    Platform::ChannelCapture channels_;
};

} // namespace TAVRO::Test
