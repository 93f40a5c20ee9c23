/*
 * Loads small fixture libraries through the Windows-style calls LoadLibrary, GetProcAddress and
 * FreeLibrary, and checks name translation, search order and error texts. The fixture class points
 * the program folder, a setting shared by the process, at the fixtures before a test and resets it
 * afterwards. Successful loads are paired with a FreeLibrary call. After a failure
 * GetLastLibraryError gives the reason, so it is read before the next library call.
 */
#include "platform/DynamicLibrary.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The build must define this macro as a string naming the folder that holds FixtureLibrary.so and
// BrokenLibrary.so.
const std::string kFixtureDir = VARNEX_PLATFORM_FIXTURE_DIR;

// Makes the fixture folder the program folder for one test.
class DynamicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(kFixtureDir); }
    // The setting outlives the test object, so without the reset it would leak into later tests.
    void TearDown() override { SetProgramFolder(""); }
};

using AnswerFunction = int (*)();

TEST_F(DynamicLibraryTest, AWindowsStyleNameLoadsTheSharedObjectFromTheProgramFolder) {
    // The .dll ending is replaced by .so whatever its case, and a missing ending is added. The
    // last name also differs in the case of its stem, which a plain lookup on a case-sensitive
    // file system would miss.
    for (const char* name : {"FixtureLibrary.dll", "FixtureLibrary.DLL", "FixtureLibrary.so", "FixtureLibrary",
                             "fixturelibrary.Dll"}) {
        HMODULE module = LoadLibrary(name);
        ASSERT_NE(module, nullptr) << name << ": " << GetLastLibraryError();
        auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "FixtureAnswer"));
        ASSERT_NE(answer, nullptr) << name;
        EXPECT_EQ(answer(), 42);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(DynamicLibraryTest, AFolderWithEitherSeparatorIsUsedAsGiven) {
    // The program folder is made useless first, so success can only come from the path in the
    // name.
    SetProgramFolder("/nonexistent-program-folder");
    std::string backslashed = kFixtureDir + "\\FixtureLibrary.dll";
    HMODULE module = LoadLibrary(backslashed);
    ASSERT_NE(module, nullptr) << GetLastLibraryError();
    EXPECT_TRUE(FreeLibrary(module));

    // With a folder, the program folder is not searched.
    SetProgramFolder(kFixtureDir);
    EXPECT_EQ(LoadLibrary("/nonexistent-folder/FixtureLibrary.dll"), nullptr);
}

TEST_F(DynamicLibraryTest, LoadingTwiceSharesOneInstance) {
    HMODULE a = LoadLibrary("FixtureLibrary.dll");
    HMODULE b = LoadLibrary(kFixtureDir + "/FixtureLibrary.so");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a, b);
    auto count = reinterpret_cast<AnswerFunction>(GetProcAddress(a, "FixtureCount"));
    ASSERT_NE(count, nullptr);
    const int first = count();
    // The counter rises by one across both handles, which shows that they share the library's
    // data.
    EXPECT_EQ(reinterpret_cast<AnswerFunction>(GetProcAddress(b, "FixtureCount"))(), first + 1);
    // Two loads need two releases, even though both handles are equal.
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(b));
}

TEST_F(DynamicLibraryTest, AMissingSymbolIsNullWithAReason) {
    HMODULE module = LoadLibrary("FixtureLibrary.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchEntryPoint"), nullptr);
    EXPECT_NE(GetLastLibraryError().find("NoSuchEntryPoint"), std::string::npos) << GetLastLibraryError();
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "FixtureAnswer"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(DynamicLibraryTest, AMissingFileNamesWhatWasTried) {
    EXPECT_EQ(LoadLibrary("NoSuchModule.dll"), nullptr);
    const std::string error = GetLastLibraryError();
    EXPECT_NE(error.find("\"NoSuchModule.dll\" was not found"), std::string::npos) << error;
    // The message lists the path after translation, with .so, which shows where the file was
    // expected.
    EXPECT_NE(error.find(kFixtureDir + "/NoSuchModule.so"), std::string::npos) << error;

    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_FALSE(GetLastLibraryError().empty());
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST_F(DynamicLibraryTest, ALibraryThatCannotBeBoundReportsTheDynamicLinkersReason) {
    // Makes sure the file is there, so that the failure below comes from its unresolved symbol and
    // not from a missing file.
    ASSERT_TRUE(std::filesystem::exists(kFixtureDir + "/BrokenLibrary.so"));
    EXPECT_EQ(LoadLibrary("BrokenLibrary.dll"), nullptr);
    const std::string error = GetLastLibraryError();
    EXPECT_NE(error.find("VarnexFixtureSymbolThatDoesNotExist"), std::string::npos) << error;
}

TEST_F(DynamicLibraryTest, ABareNameNotInTheProgramFolderUsesTheNormalSearch) {
    // The C maths library is not among the fixtures, so the name has to reach the dynamic linker's
    // own search path.
    HMODULE module = LoadLibrary("libm.so.6");
    ASSERT_NE(module, nullptr) << GetLastLibraryError();
    EXPECT_NE(GetProcAddress(module, "cos"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(DynamicLibrary, ProcessWidthComesFromTheBuild) { EXPECT_EQ(IsProcess64(), sizeof(void*) == 8); }

}  // namespace
