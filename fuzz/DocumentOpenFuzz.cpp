// Opening a document file in each of its forms. The first byte chooses the
// form (".qdf", ".qdfz", ".qdfd" or the older big-endian ".dmp"); the rest is
// the file. A file that opens is stored again and must open again: the
// program never writes what it would refuse to read.
#include "support/DocumentFixture.h"

#include "platform/Archive.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kForms[] = {"fuzz.qdf", "fuzz.qdfz", "fuzz.qdfd", "fuzz.dmp"};

DocumentFixture& Fixture() {
    // Never destroyed: the process ends with the fuzzer.
    static DocumentFixture* fixture = new DocumentFixture("varnex-fuzz-document");
    return *fixture;
}

void Load(DocumentFixture& f, std::vector<std::uint8_t> bytes, const char* name) {
    f.doc.OnNewDocument();
    f.prompter.Clear();
    CMemoryStream stream(std::move(bytes));
    CArchive ar(stream, CArchive::load, name);
    f.doc.Serialize(ar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    DocumentFixture& f = Fixture();
    const unsigned form = data[0] % 4;
    Load(f, std::vector<std::uint8_t>(data + 1, data + size), kForms[form]);
    if (f.doc.LoadError) return 0;

    const char* again = form == 3 ? "fuzz.qdf" : kForms[form];
    CMemoryStream out;
    {
        CArchive ar(out, CArchive::store, again);
        f.doc.Serialize(ar);
    }
    Load(f, out.TakeBytes(), again);
    if (f.doc.LoadError) {
        std::fprintf(stderr, "a document that opened was stored in a form that does not open again\n");
        std::abort();
    }
    return 0;
}
