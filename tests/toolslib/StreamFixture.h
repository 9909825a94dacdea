#pragma once

// A data file of either kind for the tests that hold for both: a CDataFile opened with 0x1002 on
// a fresh temporary file (deleted afterwards), or a CDataBlockFile.

#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TAVRO::Test {

enum class FileKind { DiskFile, BlockFile };

inline std::string KindName(const testing::TestParamInfo<FileKind>& info) {
    return info.param == FileKind::DiskFile ? "DiskFile" : "BlockFile";
}

class EitherDataFile : public testing::TestWithParam<FileKind> {
protected:
    void SetUp() override {
        if (GetParam() == FileKind::BlockFile) {
            file_ = std::make_unique<Tools::CDataBlockFile>();
            return;
        }
        path_ = Tools::CDataFile::GetTempFileNameA();
        ASSERT_FALSE(path_.empty());
        file_ = std::make_unique<Tools::CDataFile>();
        ASSERT_EQ(file_->Open(path_.c_str(), 0x1002), 1u);
    }
    void TearDown() override {
        file_.reset();
        if (!path_.empty()) {
            Platform::DeleteFilePath(path_);
        }
    }

    // Puts raw bytes at the start of an empty file and moves back to position 0.
    void Fill(const std::vector<unsigned char>& bytes) {
        ASSERT_TRUE(file_->WriteBuffer(bytes.data(), static_cast<unsigned>(bytes.size())));
        ASSERT_TRUE(file_->Seek(0, 0));
    }

    std::unique_ptr<Tools::CDataFile> file_;
    std::string path_;
};

} // namespace TAVRO::Test
