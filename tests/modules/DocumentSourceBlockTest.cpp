// The document file carries the loaded analysis module's sources only when
// the module offers them and the document setting is exactly 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loader/ListModeModuleEntries.h"
#include "ModuleFixtures.h"
#include "app/loader/ModuleLoader.h"
#include "app/document/VarnexDoc.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeWorkerThreads.h"

namespace {

const char* BitnessSuffix() { return sizeof(void*) == 8 ? "_x64.dll" : ".dll"; }

// The stored block: its item count and the texts, read from a stored
// document whose experiment texts are empty.
struct SourceBlock {
    std::uint32_t items = 0;
    std::vector<std::string> texts;
};

SourceBlock StoredBlock(CVarnexDoc& doc) {
    CMemoryStream stream;
    {
        CArchive ar(stream, CArchive::store, "doc.qdf");
        doc.Serialize(ar);
    }
    CMemoryStream in(stream.Bytes());
    CArchive ar(in, CArchive::load, "doc.qdf");
    std::uint32_t version = 0;
    std::int64_t events = 0;
    std::int32_t divisor = 0;
    ar >> version >> events >> divisor;
    (void)ar.ReadString();
    (void)ar.ReadString();
    SourceBlock block;
    ar >> block.items;
    for (std::uint32_t i = 0; i < block.items; ++i) {
        std::uint32_t length = 0;
        ar >> length;
        std::string text(length, '\0');
        ar.Read(text.data(), length);
        block.texts.push_back(std::move(text));
    }
    return block;
}

TEST(DocumentSourceBlock, WrittenOnlyWhenTheSettingIsExactlyOne) {
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    FakeLoaderHost host;
    host.programFolder = std::string(VARNEX_BIN_DIR) + "/";
    host.process64 = sizeof(void*) == 8;
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAnModule(host.programFolder + "DAn_Standard" + BitnessSuffix()));
    CVarnexDoc doc;
    doc.OnNewDocument();
    BindListModeModules(doc, &loader);

    struct Case {
        int setting;
        bool written;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{3, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.setting);
        loader.DocIncludeDAnSource = c.setting;
        const SourceBlock block = StoredBlock(doc);
        if (!c.written) {
            EXPECT_EQ(block.items, 0u);
            continue;
        }
        // File name, then source text, for the module's one source item.
        ASSERT_EQ(block.items, 2u);
        EXPECT_EQ(block.texts[0], "DAnStandard.cpp");
        EXPECT_NE(block.texts[1].find("AnalysisProcessEvent"), std::string::npos);
    }

    // Without a loaded analysis module there is nothing to write.
    loader.DocIncludeDAnSource = 1;
    CModuleLoader empty(host);
    BindListModeModules(doc, &empty);
    EXPECT_EQ(StoredBlock(doc).items, 0u);
    doc.DeleteContents();
}

}  // namespace
