// One numeric array record, as the document file, the clipboard and the
// modules store it. The first byte chooses the archive's file name (and so
// the compression of stored values) and whether the record comes with its
// object tag. A record that loads is stored again and must read back equal.
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "utilities/DoubleArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char* const kNames[] = {"", "fuzz.qdfz", "fuzz.qdfd"};

bool Same(const CDoubleArray& a, const CDoubleArray& b) {
    return a.GetSize() == b.GetSize() && a.GetSizeX() == b.GetSizeX() && a.GetSizeY() == b.GetSizeY() &&
           (a.GetSize() == 0 ||
            std::memcmp(a.GetData(), b.GetData(), static_cast<std::size_t>(a.GetSize()) * sizeof(double)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static ScriptedPrompter* prompter = new ScriptedPrompter;
    prompter->Clear();
    const char* name = kNames[(data[0] & 3) % 3];
    const bool tagged = (data[0] & 4) != 0;

    CMemoryStream stream(std::vector<std::uint8_t>(data + 1, data + size));
    CArchive ar(stream, CArchive::load, name);
    std::unique_ptr<CDoubleArray> owned;
    CDoubleArray plain;
    CDoubleArray* a = &plain;
    try {
        if (tagged) {
            owned.reset(static_cast<CDoubleArray*>(ar.ReadOwnedObject(VARNEX_RUNTIME_CLASS(CDoubleArray))));
            a = owned.get();
        } else {
            plain.Serialize(ar);
        }
    } catch (const CArchiveException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (a->HasError()) return 0;

    // The matrix view stays inside the values (re-laid one larger, where
    // that is a size worth allocating).
    if (a->GetSizeY() > 0 && (a->GetSizeX() + 1.0) * (a->GetSizeY() + 1.0) <= 1 << 20) {
        CDoubleArray m = *a;
        m.ExpandTo(m.GetSizeX() + 1, m.GetSizeY() + 1);
    }

    CMemoryStream out;
    {
        CArchive w(out, CArchive::store, name);
        a->Serialize(w);
    }
    CMemoryStream in(out.TakeBytes());
    CArchive r(in, CArchive::load, name);
    CDoubleArray back;
    back.Serialize(r);
    if (back.HasError() || !Same(*a, back)) {
        std::fprintf(stderr, "a stored array record reads back different\n");
        std::abort();
    }
    return 0;
}
