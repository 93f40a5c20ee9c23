/*
 * Checks the list of source file descriptions and its lookup of source text in the resources of
 * loaded modules. CSourceCodeInformation owns the CCodeInformation items pushed into Items and
 * reaches their fields by a checked index. GetSourceCode works apart from those items: it takes a
 * module, a resource name and a type, and leaves its result in SourceCode as well as returning it.
 * The resource tests are built only when VARNEX_RESOURCE_MODULE is defined.
 */
#include "utilities/SourceCodeInformation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/DynamicLibrary.h"

namespace {

// Counts the items that the list deletes.
int g_destroyed = 0;
class CountedItem : public CCodeInformation {
public:
    using CCodeInformation::CCodeInformation;
    ~CountedItem() override { ++g_destroyed; }
};

TEST(CodeInformation, ConstructorsAndAccessors) {
    const CCodeInformation empty;
    EXPECT_EQ(empty.GetType(), "");
    EXPECT_EQ(empty.GetID(), "");
    EXPECT_EQ(empty.GetFileName(), "");

    CCodeInformation item("SOURCE", "IDR_MAIN", "DAqMain.cpp");
    EXPECT_EQ(item.GetType(), "SOURCE");
    EXPECT_EQ(item.GetID(), "IDR_MAIN");
    EXPECT_EQ(item.GetFileName(), "DAqMain.cpp");
    item.GetFileName() = "Other.cpp";
    EXPECT_EQ(item.FileName, "Other.cpp") << "the accessors return the fields themselves";
    EXPECT_EQ(item.GetRuntimeClass(), &CObject::classCObject) << "no run-time class of its own";
}

TEST(SourceCodeInformation, DestroyingTheListDeletesEveryItem) {
    // The counter is shared by the whole file, so it is reset before counting.
    g_destroyed = 0;
    {
        CSourceCodeInformation list;
        // The list takes over the raw pointer and deletes it in its destructor, so items must come
        // from new and must not be deleted elsewhere.
        list.Items.push_back(new CountedItem("SOURCE", "A", "a.cpp"));
        list.Items.push_back(new CountedItem("SOURCE", "B", "b.cpp"));
        list.Items.push_back(new CountedItem("HEADER", "C", "c.h"));
        EXPECT_EQ(list.GetCount(), 3);
    }
    EXPECT_EQ(g_destroyed, 3);
}

TEST(SourceCodeInformation, IndexedAccessorsCheckTheIndex) {
    CSourceCodeInformation list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.GetTypeAt(0), CInvalidArgException);
    EXPECT_THROW(list.GetIDAt(0), CInvalidArgException);
    EXPECT_THROW(list.GetFileNameAt(0), CInvalidArgException);

    list.Items.push_back(new CCodeInformation("SOURCE", "A", "a.cpp"));
    list.Items.push_back(new CCodeInformation("HEADER", "B", "b.h"));
    EXPECT_EQ(list.GetTypeAt(1), "HEADER");
    EXPECT_EQ(list.GetIDAt(1), "B");
    EXPECT_EQ(list.GetFileNameAt(0), "a.cpp");
    // With two items the valid indexes are 0 and 1, so the count itself is the first one refused.
    EXPECT_THROW(list.GetTypeAt(static_cast<unsigned>(list.GetCount())), CInvalidArgException);
    // As a signed number this index would be -1 and could slip past a plain "less than count"
    // check.
    EXPECT_THROW(list.GetIDAt(0xFFFFFFFFu), CInvalidArgException);
    list.GetIDAt(0) = "Z";
    EXPECT_EQ(list.Items[0]->ID, "Z");
}

#ifdef VARNEX_RESOURCE_MODULE
TEST(SourceCodeInformation, GetSourceCodeReadsResourcesOfLoadedModules) {
    const std::string path = VARNEX_RESOURCE_MODULE;
    CSourceCodeInformation list;

    // Not loaded: nothing is found, and nothing is loaded for the lookup.
    EXPECT_EQ(list.GetSourceCode(path, "MAIN", "SOURCE"), "");

    // The lookup does not load modules itself, so the test holds this one loaded while the cases
    // run.
    HMODULE module = LoadLibrary(path);
    ASSERT_NE(module, nullptr) << GetLastLibraryError();
    struct Case {
        std::string module, name, type, text;
    } const cases[] = {
        {path, "MAIN", "SOURCE", "int main() { return 0; }\n"},
        {path, "NUL", "SOURCE", "abc"},                // up to the first NUL
        {path, "RAW", "SOURCE", "text"},               // up to the resource's end
        {path, "MAIN", "HEADER", ""},                  // wrong type
        {path, "NONE", "SOURCE", ""},                  // no such resource
        {path.substr(0, path.size() - 3) + ".dll", "MAIN", "SOURCE", "int main() { return 0; }\n"},
        {"/no/such/module.so", "MAIN", "SOURCE", ""},
        {"", "MAIN", "SOURCE", ""},
    };
    // One case swaps the last three characters of the path for .dll and still finds the text, so a
    // module may be asked for by its .dll name.
    for (const Case& c : cases) {
        // Old text is put in first, so a lookup that finds nothing has to clear it.
        list.SourceCode = "left over from before";
        EXPECT_EQ(list.GetSourceCode(c.module, c.name, c.type), c.text) << c.module << " " << c.name << " " << c.type;
        EXPECT_EQ(list.SourceCode, c.text);
    }
    // If a lookup had kept a reference of its own, the module would stay loaded here and the text
    // would still be found below.
    EXPECT_TRUE(FreeLibrary(module));

    // Unloaded again: the text of the earlier call does not stay.
    list.GetSourceCode(path, "MAIN", "SOURCE");
    EXPECT_EQ(list.GetSourceCode(path, "MAIN", "SOURCE"), "");
}
#endif

// A loaded module without resources ends in the same empty text as one that is not loaded, so the
// caller cannot tell the two apart.
TEST(SourceCodeInformation, ModuleWithoutResourcesGivesEmptyText) {
    CSourceCodeInformation list;
    list.SourceCode = "old";
    // The C library is always loaded and carries no resource lookup.
    EXPECT_EQ(list.GetSourceCode("libc.so.6", "MAIN", "SOURCE"), "");
}

}  // namespace
