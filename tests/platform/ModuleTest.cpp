/*
 * Checks the module functions against a real shared library, the running test program and files
 * that are no usable library. A typical test loads the fixture library, looks up a symbol, and
 * frees the handle at the end. Failures are told through one shared error text that is emptied by
 * reading it, so each test reads it right after the call it belongs to. The last test reads
 * sections and needed libraries straight from the file, without loading it.
 */
#include <TAVRO/PLATFORM/Module.h>
#include <TAVRO/PLATFORM/ModuleFile.h>

#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Platform;

// Follows symbolic links so that two spellings of one file compare equal. A path that cannot be
// resolved gives the empty string.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

TEST(ModuleTest, LoadsFindsCallsLocatesAndFreesALibrary) {
    ModuleHandle module = LoadModule(TAVRO_MODULE_FIXTURE_PATH);
    ASSERT_NE(module, nullptr) << LastModuleError();
    auto answer = reinterpret_cast<int (*)()>(FindModuleSymbol(module, "tavro_fixture_answer"));
    ASSERT_NE(answer, nullptr) << LastModuleError();
    EXPECT_EQ(answer(), 42);
    // The function's address lies inside the loaded library, so looking it up must lead back to
    // the library's file.
    EXPECT_EQ(ModulePathContaining(reinterpret_cast<const void*>(answer)),
              RealPath(TAVRO_MODULE_FIXTURE_PATH));
    EXPECT_EQ(FileStem(ModulePathContaining(reinterpret_cast<const void*>(answer))),
              "libtavro_module_fixture");
    EXPECT_TRUE(FreeModule(module));
    EXPECT_EQ(LastModuleError(), "");
}

TEST(ModuleTest, MissingSymbolGivesNullAndAnErrorTextThatReadingClears) {
    ModuleHandle module = LoadModule(TAVRO_MODULE_FIXTURE_PATH);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FindModuleSymbol(module, "no_such_symbol"), nullptr);
    EXPECT_NE(LastModuleError().find("no_such_symbol"), std::string::npos);
    // The read above has already taken the text, so a second one finds nothing.
    EXPECT_EQ(LastModuleError(), "");
    EXPECT_EQ(FindModuleSymbol(module, nullptr), nullptr);
    EXPECT_NE(LastModuleError(), "");
    EXPECT_TRUE(FreeModule(module));
}

TEST(ModuleTest, FailedLoadsGiveNullAndTellWhy) {
    TAVRO::Test::ScratchDirectory scratch;
    std::string notElf = scratch.File("libnot_a_library.so");
    TAVRO::Test::WriteWholeFileText(notElf, "plain text\n");
    std::string missing = scratch.File("libmissing.so");

    // The two paths fail for different reasons, one for want of a file and one for its content,
    // and both texts must name the path.
    for (const std::string& path : {missing, notElf}) {
        EXPECT_EQ(LoadModule(path), nullptr) << path;
        // Kept in a variable because a second read, for the failure message, would come back
        // empty.
        std::string error = LastModuleError();
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_EQ(LoadModule(""), nullptr);
    EXPECT_NE(LastModuleError(), "");
    EXPECT_FALSE(FreeModule(nullptr));
    EXPECT_NE(LastModuleError(), "");
    EXPECT_EQ(FindModuleSymbol(nullptr, "tavro_fixture_answer"), nullptr);
}

// Its code is part of the test program itself, so its address must lead to the executable and to
// no library.
int FunctionOfTheTestProgram() {
    return 7;
}

TEST(ModuleTest, PathContainingFindsTheProgramAndRefusesNull) {
    EXPECT_EQ(ModulePathContaining(reinterpret_cast<const void*>(&FunctionOfTheTestProgram)),
              RealPath("/proc/self/exe"));
    EXPECT_EQ(ModulePathContaining(nullptr), "");
}

TEST(ModuleTest, FileStemDropsDirectoryAndLastExtension) {
    // Only the last extension goes, so "libfoo.so.1" keeps its ".so". A dot in a directory name
    // does not count, and a dot that begins the file name starts no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/libfoo.so", "libfoo"}, {"/a/b/tool", "tool"},     {"libfoo.so.1", "libfoo.so"},
        {"/a.b/tool", "tool"},        {"/a/.hidden", ".hidden"}, {"", ""},
    };
    for (const auto& [path, stem] : cases) {
        EXPECT_EQ(FileStem(path), stem) << path;
    }
}

} // namespace

namespace {

using namespace TAVRO::Platform;

// The system's text names a missing C++ symbol by its mangled name; the text shows the
// declaration it stands for.
TEST(ModuleTest, MissingSymbolTextsShowDemangledNames) {
    ModuleHandle module = LoadModule(TAVRO_MODULE_FIXTURE_PATH);
    ASSERT_NE(module, nullptr);
    // The digits in the mangled name are lengths: 5 for "tavro", 7 for "missing", 6 for "answer".
    // The closing "v" stands for an empty parameter list, which gives the "()" expected below.
    EXPECT_EQ(FindModuleSymbol(module, "_ZN5tavro7missing6answerEv"), nullptr);
    const std::string error = LastModuleError();
    EXPECT_NE(error.find("tavro::missing::answer()"), std::string::npos) << error;
    EXPECT_TRUE(FreeModule(module));
}

// Damaged files give false, never a read outside the file.
TEST(ModuleTest, ModuleFileReadsRefuseDamagedFiles) {
    TAVRO::Test::ScratchDirectory scratch;
    const std::string real = TAVRO::Test::ReadWholeFileText(TAVRO_MODULE_FIXTURE_PATH);
    // Makes sure that the 64-byte prefix and the half taken below really cut the file short.
    ASSERT_GT(real.size(), 4096u);
    std::vector<std::string> needed;
    std::string section;
    EXPECT_TRUE(ReadNeededLibraries(TAVRO_MODULE_FIXTURE_PATH, needed));
    EXPECT_TRUE(ReadModuleSection(TAVRO_MODULE_FIXTURE_PATH, ".dynstr", 1 << 20, section));
    // The same section that was read under a limit of 1 << 20 must be refused when only one byte
    // is allowed.
    EXPECT_FALSE(ReadModuleSection(TAVRO_MODULE_FIXTURE_PATH, ".dynstr", 1, section))
        << "larger than allowed";

    const std::vector<std::string> damaged = {"", "\177ELF", real.substr(0, 64),
                                              real.substr(0, real.size() / 2),
                                              std::string(4096, '\xff')};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string path = scratch.File("damaged" + std::to_string(i) + ".so");
        TAVRO::Test::WriteWholeFileText(path, damaged[i]);
        EXPECT_FALSE(ReadModuleSection(path, "tavro_plugin_info", 1 << 20, section)) << i;
        ReadNeededLibraries(path, needed); // a prefix may still hold the dynamic section
    }
    EXPECT_FALSE(ReadNeededLibraries(scratch.File("absent.so"), needed));
}

} // namespace
} // namespace TAVRO::Test
