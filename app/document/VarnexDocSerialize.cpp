// The document file: CVarnexDoc::Serialize stores the current form and loads
// it back with every older form it knows. The three document extensions
// share this form; only the value blocks of the numeric arrays inside differ
// (the arrays choose by the archive's file name). A file whose extension is
// ".dmp" is read as the older big-endian document instead.
//
// Loading ends at the first record that cannot be read in step with the file
// (a newer record version anywhere, a value block the file does not hold):
// LoadError is then set and the open replaces what was read by a new
// document. A value block that was read but cannot be decoded has shown its
// message and left its values at 0.0; loading goes on. A damaged file
// (truncated, a count past its end, a wrong object in an array) is reported
// with its reason and ends the same way; nothing is read past the end.
#include "app/document/VarnexDoc.h"

#include "engine/records/LMFHistory.h"
#include "app/loader/ListModeModuleEntries.h"
#include "app/loader/ModuleLoader.h"
#include "engine/records/ObjectRecordSupport.h"
#include "app/document/OldDocumentImport.h"
#include "app/ports/UserInterface.h"
#include "engine/records/VarnexCursor.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "engine/records/WeighParameterSet.h"

#include "platform/Prompt.h"

#include <optional>
#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Version gates of the document form.
constexpr std::uint32_t kVersion040001 = 0x00040001;
constexpr std::uint32_t kVersion040002 = 0x00040002;
constexpr std::uint32_t kVersion050003 = 0x00050003;
constexpr std::uint32_t kVersion050005 = 0x00050005;
constexpr std::uint32_t kVersion6000108 = 0x06000108;
constexpr std::uint32_t kVersion6000109 = 0x06000109;
constexpr std::uint32_t kVersion9010807 = 0x09010807;
constexpr std::uint32_t kVersion9108111 = 0x09108111;
constexpr std::uint32_t kVersion9109081 = 0x09109081;
constexpr std::uint32_t kVersionCurrent = static_cast<std::uint32_t>(kDocumentVersion);

// ---- small records ---------------------------------------------------------------

void WriteWords(CArchive& ar, const std::vector<std::int32_t>& words) {
    ar.WriteCount(words.size());
    for (std::int32_t w : words) ar << static_cast<std::uint32_t>(w);
}

std::vector<std::int32_t> ReadWords(CArchive& ar) {
    const std::uint64_t n = ar.ReadCount();
    ar.EnsureAvailable(n, 4);
    std::vector<std::int32_t> words(static_cast<std::size_t>(n));
    for (std::int32_t& w : words) {
        std::uint32_t v = 0;
        ar >> v;
        w = static_cast<std::int32_t>(v);
    }
    return words;
}

// The DAn module's sources that go into the file: only when the module offers
// them and the application's setting is exactly 1.
std::vector<std::pair<std::string, std::string>> DAnSourcesToStore(CVarnexDoc& doc) {
    if (!doc.ListModeModules) return {};
    int setting = 1;
    if (const auto* entries = dynamic_cast<const CListModeModuleEntries*>(doc.ListModeModules.get())) {
        const CModuleLoader* loader = entries->GetLoader();
        if (!loader) return {};
        setting = loader->DocIncludeDAnSource;
    }
    if (setting != 1) return {};
    return doc.ListModeModules->GetDAnSourceTexts();
}

void WriteText(CArchive& ar, const std::string& text) {
    ar << static_cast<std::uint32_t>(text.size());
    ar.Write(text.data(), text.size());
}

void WriteDAnSourceBlock(CArchive& ar, CVarnexDoc& doc) {
    const auto sources = DAnSourcesToStore(doc);
    ar << static_cast<std::uint32_t>(sources.size() * 2);
    for (const auto& [fileName, text] : sources) {
        WriteText(ar, fileName);
        WriteText(ar, text);
    }
}

// The block is only a copy of the module's sources for the reader of the
// file: it is checked and passed over.
void SkipDAnSourceBlock(CArchive& ar) {
    std::uint32_t n = 0;
    ar >> n;
    ar.EnsureAvailable(n, 4);
    char buffer[4096];
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t length = 0;
        ar >> length;
        ar.EnsureAvailable(length, 1);
        for (std::uint32_t left = length; left > 0;) {
            const std::uint32_t piece = std::min<std::uint32_t>(left, sizeof buffer);
            ar.Read(buffer, piece);
            left -= piece;
        }
    }
}

template <class T>
void WriteObjects(CArchive& ar, const std::vector<std::unique_ptr<T>>& objects) {
    ar.WriteCount(objects.size());
    for (const auto& o : objects) ar.WriteObject(o.get());
}

// Reads an object array element by element. An element that reports a record
// it could not read (failed) ends the array there, since the rest of the file
// is no longer in step: false is returned with the elements read so far.
template <class T, class Failed>
bool ReadObjects(CArchive& ar, const CRuntimeClass* cls, std::vector<std::unique_ptr<T>>& out, Failed failed) {
    out.clear();
    const std::uint64_t n = ar.ReadCount();
    ar.EnsureAvailable(n, 2);  // every element needs at least its tag
    out.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
        out.emplace_back(static_cast<T*>(ar.ReadOwnedObject(cls)));
        if (failed(*out.back())) return false;
    }
    return true;
}

bool RecordFailed(const CObject& o) {
    if (const auto* c = dynamic_cast<const CVarnexDocCoordinate*>(&o)) return c->LoadError != 0;
    if (const auto* s = dynamic_cast<const CIndexSetRecord*>(&o)) return s->LoadError != 0;
    if (const auto* c = dynamic_cast<const CVarnexDocCondition*>(&o)) return c->LoadError != 0;
    if (const auto* h = dynamic_cast<const CLMFHistory*>(&o)) return h->LoadError != 0;
    if (const auto* s = dynamic_cast<const CVarnexDocSpectrum*>(&o)) {
        if (s->WrongVersion) return true;
        return std::any_of(s->Cursors.begin(), s->Cursors.end(),
                           [](const CVarnexCursor* c) { return c && c->LoadError; });
    }
    return false;
}

// Moves a freshly read array into the document under its lock, so that a
// worker thread never sees it half assigned.
template <class T>
void Install(CVarnexDoc& doc, std::vector<std::unique_ptr<T>>& target, std::vector<std::unique_ptr<T>>& read) {
    const CVarnexDoc::LockGuard guard = doc.Lock();
    target = std::move(read);
}

template <class T>
bool LoadObjects(CVarnexDoc& doc, CArchive& ar, const CRuntimeClass* cls, std::vector<std::unique_ptr<T>>& target) {
    std::vector<std::unique_ptr<T>> read;
    bool ok = false;
    try {
        ok = ReadObjects(ar, cls, read, [](const T& o) { return RecordFailed(o); });
    } catch (...) {
        Install(doc, target, read);  // the document owns what was read, and deletes it
        throw;
    }
    Install(doc, target, read);
    return ok;
}

std::uint32_t CurrentSpectrumNumber(const CVarnexDoc& doc) {
    if (!doc.CurrentSpectrum) return CViewRecord::kNoCurrentSpectrum;
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        if (doc.Spectra[i].get() == doc.CurrentSpectrum) return static_cast<std::uint32_t>(i);
    return CViewRecord::kNoCurrentSpectrum;
}

ICommandHistory* FrameHistory() {
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetCommandHistory() : nullptr;
}

// ---- storing -------------------------------------------------------------------------

// Points every spectrum at a copy of its counts for the life of the scope,
// and, for a compressed form, at its value block compressed beforehand.
class CountsSnapshot {
public:
    explicit CountsSnapshot(CVarnexDoc& doc) : m_doc(doc) {
        for (auto& s : doc.Spectra) {
            if (!s) continue;
            m_copies.push_back(std::make_unique<CDoubleArray>(s->Counts));
            s->StoreCountsFrom = m_copies.back().get();
        }
    }
    ~CountsSnapshot() {
        for (auto& s : m_doc.Spectra)
            if (s) {
                s->StoreCountsFrom = nullptr;
                s->StoreCountsBlock = nullptr;
            }
    }
    CountsSnapshot(const CountsSnapshot&) = delete;
    CountsSnapshot& operator=(const CountsSnapshot&) = delete;

    // Compresses the copies for the compression mode, on several threads
    // (the copies are the snapshot's own: no lock is needed), largest first
    // so that the big ones do not end up last on one thread. The spectra's
    // records then write the blocks in their order.
    void Compress(int mode) {
        if (mode != 1 && mode != 2) return;
        m_blocks.assign(m_copies.size(), {});
        std::vector<std::size_t> order(m_copies.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return m_copies[a]->GetSize() > m_copies[b]->GetSize();
        });
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t k = next++; k < order.size(); k = next++) {
                try {
                    m_blocks[order[k]] = m_copies[order[k]]->PrepareValueBlock(mode);
                } catch (...) {
                    m_blocks[order[k]] = {};  // its values are stored raw
                }
            }
        };
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t helpers = std::min({cores, kMaxCompressThreads, order.size()}) - (order.empty() ? 0 : 1);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < helpers; ++i) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // fewer helpers: this thread does the rest
            }
        }
        work();
        for (std::thread& t : threads) t.join();
        std::size_t i = 0;
        for (auto& s : m_doc.Spectra)
            if (s) s->StoreCountsBlock = &m_blocks[i++];
    }

private:
    static constexpr std::size_t kMaxCompressThreads = 8;
    CVarnexDoc& m_doc;
    std::vector<std::unique_ptr<CDoubleArray>> m_copies;
    std::vector<CDoubleArray::PreparedBlock> m_blocks;
};

void StoreDocument(CVarnexDoc& doc, CArchive& ar) {
    doc.LoadError = false;
    doc.DocVersion = kDocumentVersion;
    // Storing runs on the user-interface thread, which alone changes the
    // document's structure, and shows nothing and waits for nothing. A
    // running acquisition still writes counts, condition hits and the
    // parameters in place: the lock keeps it out while those are written or
    // copied. The counts, whose compression takes long, are copied under the
    // lock and compressed and written outside it, so a hardware run is not
    // stalled by a save.
    std::optional<CountsSnapshot> snapshot;
    {
        const CVarnexDoc::LockGuard guard = doc.Lock();
        ar << kVersionCurrent;
        ar << static_cast<std::int64_t>(doc.SpectrumEventCount.load());
        ar << static_cast<std::int32_t>(doc.DistortionDivisor.load());
        ar << doc.ExperimentTitle << doc.ExperimentCaption;
        WriteDAnSourceBlock(ar, doc);
        WriteObjects(ar, doc.Coordinates);
        WriteObjects(ar, doc.CoordinateSets);
        doc.Parameters.Serialize(ar);
        WriteObjects(ar, doc.Conditions);
        snapshot.emplace(doc);
    }
    snapshot->Compress(CDoubleArray::CompressionModeForFileName(ar.GetFileName()));
    WriteObjects(ar, doc.Spectra);
    snapshot.reset();
    const CVarnexDoc::LockGuard guard = doc.Lock();
    WriteWords(ar, doc.IntegrationSpectrum);
    WriteWords(ar, doc.IntegrationBFlag);
    for (CDoubleArray* list : {&doc.IntegrationValue, &doc.IntegrationXFrom, &doc.IntegrationXTo,
                               &doc.IntegrationYFrom, &doc.IntegrationYTo})
        list->Serialize(ar);
    doc.ViewRecord.Store(ar, CurrentSpectrumNumber(doc));
    ICommandHistory* history = FrameHistory();
    if (history) doc.CommandHistory.CopyFrom(*history);
    doc.CommandHistory.Store(ar);
    if (history) doc.CommandHistory.PadAfterStore(*history);
    WriteObjects(ar, doc.LMFHistoryList);
    doc.WeighParameters.Serialize(ar);
    WriteObjects(ar, doc.WeighParameterSets);
}

// ---- loading --------------------------------------------------------------------------

void ReportDamagedFile(const std::string& fileName, const char* reason) {
    AfxMessageBox("The document\n" + fileName + "\nis damaged and cannot be read:\n" + reason,
                  MB_OK | MB_ICONEXCLAMATION);
}

// Each step returns false when the load ends there (LoadError set).
class DocumentLoader {
public:
    DocumentLoader(CVarnexDoc& doc, CArchive& ar) : m_doc(doc), m_ar(ar) {}

    void Run() {
        std::uint32_t version = 0;
        m_ar >> version;
        m_doc.DocVersion = static_cast<std::int32_t>(version);
        // Compared without sign: a version word with its top bit set is no
        // older program's.
        if (version > kVersionCurrent) {
            ReportWrongDocumentVersion();
            m_doc.CommandError = true;
            Fail();
            return;
        }
        m_version = version;
        ReadHead();
        if (!ReadSetUp()) return;
        if (!ReadIntegrationRows()) return;
        if (!ReadViewAndHistory()) return;
        if (m_version > kVersion050005 && !Objects(VARNEX_RUNTIME_CLASS(CLMFHistory), m_doc.LMFHistoryList))
            return Fail();
        ReadWeighParameters();
    }

private:
    void Fail() { m_doc.LoadError = true; }

    template <class T>
    bool Objects(const CRuntimeClass* cls, std::vector<std::unique_ptr<T>>& target) {
        return LoadObjects(m_doc, m_ar, cls, target);
    }

    void ReadHead() {
        if (m_version < kVersion9010807) {
            std::int32_t count = 0;
            m_ar >> count;
            m_doc.SpectrumEventCount = count;
        } else {
            std::int64_t count = 0;
            m_ar >> count;
            m_doc.SpectrumEventCount = count;
        }
        if (m_version > kVersion050003) {
            std::int32_t divisor = 0;
            m_ar >> divisor;
            m_doc.DistortionDivisor = divisor;
            m_doc.DistortionHalf = divisor / 2;
        }
        if (m_version == kVersion050005) {
            (void)m_ar.ReadString();
        } else if (m_version > kVersion050005) {
            m_ar >> m_doc.ExperimentTitle >> m_doc.ExperimentCaption;
        }
        if (m_version >= kVersion9109081) SkipDAnSourceBlock(m_ar);
    }

    bool ReadSetUp() {
        if (!Objects(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinate), m_doc.Coordinates)) return Failed();
        if (m_version >= kVersion9108111 &&
            !Objects(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet), m_doc.CoordinateSets))
            return Failed();
        if (m_version > kVersion9108111) {
            m_doc.Parameters.Serialize(m_ar);
            if (m_doc.Parameters.LoadError) return TableFailed(m_doc.Parameters);
        } else {
            // Older files stored only the values, numbered from 1.
            m_doc.Parameters.Values.Serialize(m_ar);
            if (!m_doc.Parameters.Values.LoadLeftArchiveInStep()) return ValuesFailed(m_doc.Parameters.Values);
            m_doc.Parameters.Values.InsertAt(0, 0.0);
        }
        if (!Objects(VARNEX_RUNTIME_CLASS(CVarnexDocCondition), m_doc.Conditions)) return Failed();
        m_doc.CurrentSpectrum = nullptr;  // never left pointing into the spectra being replaced
        if (!Objects(VARNEX_RUNTIME_CLASS(CVarnexDocSpectrum), m_doc.Spectra)) return Failed();
        return true;
    }

    bool ReadIntegrationRows() {
        if (m_version <= kVersion040001) return true;
        std::vector<std::int32_t> spectra = ReadWords(m_ar);
        std::vector<std::int32_t> flags;
        if (m_version > kVersion6000108)
            flags = ReadWords(m_ar);
        else
            flags.assign(spectra.size(), 1);
        {
            const CVarnexDoc::LockGuard guard = m_doc.Lock();
            m_doc.IntegrationSpectrum = std::move(spectra);
            m_doc.IntegrationBFlag = std::move(flags);
        }
        CDoubleArray* lists[] = {&m_doc.IntegrationValue, &m_doc.IntegrationXFrom, &m_doc.IntegrationXTo,
                                 &m_doc.IntegrationYFrom, &m_doc.IntegrationYTo};
        for (CDoubleArray* list : lists) {
            list->Serialize(m_ar);
            if (!list->LoadLeftArchiveInStep()) return ValuesFailed(*list);
        }
        if (m_version < kVersionCurrent) {
            // Older files kept an empty first row.
            if (!m_doc.IntegrationSpectrum.empty()) m_doc.IntegrationSpectrum.erase(m_doc.IntegrationSpectrum.begin());
            if (!m_doc.IntegrationBFlag.empty()) m_doc.IntegrationBFlag.erase(m_doc.IntegrationBFlag.begin());
            for (CDoubleArray* list : lists)
                if (list->GetSize() > 0) list->RemoveAt(0, 1);
        }
        return true;
    }

    bool ReadViewAndHistory() {
        IVarnexView* view = m_doc.GetDocActiveView();
        ICommandHistory* history = FrameHistory();
        if (m_version <= kVersion040002) {
            m_doc.ResetDocumentFileRecords();
            if (view) view->SetZoom(static_cast<int>(CViewRecord::kWholePageZoom));
            if (history) history->ResetToPlaceholder();
            return true;
        }
        std::uint32_t number = CViewRecord::kNoCurrentSpectrum;
        if (!m_doc.ViewRecord.Load(m_ar, number)) return Failed();
        if (view) {
            view->SetZoom(static_cast<int>(m_doc.ViewRecord.ZoomChoice));
            view->SetScrollPosition(m_doc.ViewRecord.ScrollX, m_doc.ViewRecord.ScrollY);
        }
        // A number that names no spectrum of this file leaves none current.
        if (number != CViewRecord::kNoCurrentSpectrum)
            m_doc.CurrentSpectrum = number < m_doc.Spectra.size() ? m_doc.Spectra[number].get() : nullptr;
        const bool ok = m_doc.CommandHistory.Load(m_ar);
        if (history) m_doc.CommandHistory.CopyTo(*history);
        return ok ? true : Failed();
    }

    void ReadWeighParameters() {
        if (m_version > kVersion6000109) {
            if (m_version > kVersion9108111) {
                m_doc.WeighParameters.Serialize(m_ar);
                if (m_doc.WeighParameters.LoadError) {
                    TableFailed(m_doc.WeighParameters);
                    return;
                }
            } else {
                m_doc.WeighParameters.Values.Serialize(m_ar);
                if (!m_doc.WeighParameters.Values.LoadLeftArchiveInStep()) {
                    ValuesFailed(m_doc.WeighParameters.Values);
                    return;
                }
            }
        }
        if (m_version >= kVersion9108111 &&
            !Objects(VARNEX_RUNTIME_CLASS(CWeighParameterSet), m_doc.WeighParameterSets))
            Fail();
    }

    bool Failed() {
        Fail();
        return false;
    }

    // A value list that could not be read has shown its own message. Unless
    // it was written by a newer program (which its message says), its block
    // is damaged: the file says so as well.
    bool ValuesFailed(const CDoubleArray& values) {
        if (values.GetVersion() <= CDoubleArray::CurrentVersion)
            ReportDamagedFile(m_ar.GetFileName(), "a list of values in it cannot be read");
        return Failed();
    }
    bool TableFailed(const CParameter& table) {
        if (table.Version > CParameter::kRecordVersion) return Failed();
        return ValuesFailed(table.Values);
    }

    CVarnexDoc& m_doc;
    CArchive& m_ar;
    std::uint32_t m_version = 0;
};

}  // namespace

void CVarnexDoc::ResetDocumentFileRecords() {
    ViewRecord = CViewRecord{};
    CommandHistory.Reset();
}

void CVarnexDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreDocument(*this, ar);
        return;
    }
    LoadError = false;
    try {
        if (IsOldDocumentFileName(ar.GetFileName())) {
            if (!ImportOldDocument(this, ar)) {
                ReportWrongDocumentVersion();
                CommandError = true;
                LoadError = true;
            }
            return;
        }
        DocumentLoader(*this, ar).Run();
    } catch (const std::bad_alloc&) {
        ReportDamagedFile(ar.GetFileName(), "it asks for more memory than there is");
        LoadError = true;
    } catch (const std::exception& e) {
        ReportDamagedFile(ar.GetFileName(), e.what());
        LoadError = true;
    }
}
