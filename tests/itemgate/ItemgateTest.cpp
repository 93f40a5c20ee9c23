// The shell item library as the list-mode dialog loads it: by its file name
// from the program folder, its one export found by its plain name, the
// system's results passed back unchanged.
#include "platform/DynamicLibrary.h"
#include "platform/ShellItem.h"
#include "support/LMFFixtureWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CreateItem = HRESULT (*)(const wchar_t*, IBindCtx*, REFIID, void**);

// Every test gets its own load of the library: SetUp loads it and finds the export, the test calls
// it through that pointer, and TearDown unloads it. The pointer is valid only between the two, so
// no item may outlive the test body.
class ItemgateTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibrary(std::string(VARNEX_BIN_DIR) + (IsProcess64() ? "/Itemgate_x64.dll" : "/Itemgate.dll"));
        ASSERT_NE(module, nullptr) << GetLastLibraryError();
        create = reinterpret_cast<CreateItem>(GetProcAddress(module, "callSHCreateItemFromParsingName"));
        ASSERT_NE(create, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no module to free.
        if (module) {
            EXPECT_NE(FreeLibrary(module), 0);
        }
    }

    HMODULE module = nullptr;
    CreateItem create = nullptr;
    LMFTempFolder folder;
};

TEST_F(ItemgateTest, MakesTheItemOfAnExistingFolder) {
    void* out = nullptr;
    const std::wstring path = WidePath(folder.Folder());
    ASSERT_EQ(create(path.c_str(), nullptr, IID_IShellItem, &out), S_OK);
    auto* item = static_cast<IShellItem*>(out);
    std::wstring name;
    EXPECT_EQ(item->GetDisplayName(SIGDN_FILESYSPATH, name), S_OK);
    EXPECT_EQ(NarrowPath(name), folder.Folder());
    // A count of 0 shows the caller held the only reference.
    EXPECT_EQ(item->Release(), 0u);
}

TEST_F(ItemgateTest, PassesTheSystemsFailuresBackUnchanged) {
    struct Case {
        const char* name;
        std::string path;
        const IID* iid;
        HRESULT expected;
    };
    // An id unlike IID_IShellItem, so the path is good and only the interface request fails.
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const Case cases[] = {
        {"missing path", folder.Path("no such folder"), &IID_IShellItem, SHELL_E_FILE_NOT_FOUND},
        {"empty path", "", &IID_IShellItem, E_INVALIDARG},
        {"other interface", folder.Folder(), &other, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // Starts non-null, so the null check below proves that the failing call cleared it.
        void* out = reinterpret_cast<void*>(0x1);
        const std::wstring path = WidePath(c.path);
        EXPECT_EQ(create(path.c_str(), nullptr, *c.iid, &out), c.expected) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
    // The path exists here; the missing result pointer alone causes the failure.
    EXPECT_EQ(create(L"/", nullptr, IID_IShellItem, nullptr), E_INVALIDARG);
}

// Paths are bytes: a name that is no valid UTF-8 comes back as it went in.
TEST(ShellItemPathTest, WidePathsKeepEveryByte) {
    for (const std::string& bytes : {std::string("/data/Messung \xC3\xA4/run.lmf"), std::string("/data/caf\xE9/x"),
                                    std::string("/a\xF0\x9F\x98\x80z"), std::string("/\xC0\xAF\xED\xA0\x80"),
                                    std::string("/bad tail \xE2\x82")}) {
        EXPECT_EQ(NarrowPath(WidePath(bytes)), bytes);
    }
    // Valid UTF-8 becomes the real character: C3 A4 gives 3 * 64 + 36 = 0xE4.
    EXPECT_EQ(WidePath("/\xC3\xA4"), L"/\u00E4");
}

}  // namespace
