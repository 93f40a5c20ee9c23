// The document's list-mode object: the open list-mode file of a run, the
// current event, the mode bits of the run and the values of the file's
// header. It reads and writes the fixed header, reads event records into the
// event data, rewinds the file and ends a run (rewriting the event count and
// times of a recording in place).
//
// The list-mode object also owns the run's event archive (the 32 MB buffer
// through which the acquisition thread reads or records events), so that
// every way a run can end (its own end, a stop request, the document closing
// during a run) writes the buffered events out before the header is
// rewritten and the file is closed.
//
// The header routines run on the user-interface thread while no run is
// active; the event routines and EndListModeRun on the acquisition thread
// while a run is prepared. They never overlap, so no lock is taken here.
#pragma once

#include "platform/Archive.h"
#include "utilities/DoubleArray.h"
#include "utilities/PreEventData.h"

#include "engine/listmode/LMFBlockReader.h"
#include "engine/listmode/LMFEvent.h"
#include "engine/listmode/LMFFile.h"
#include "engine/listmode/LMFHeader.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/listmode/ListModeHost.h"
#include "engine/listmode/NewRunRequest.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Results of AllocateEventBuffer.
enum LMFAllocateResult : int {
    LMF_BUFFER_READY = 1,
    LMF_TOO_FEW_COORDINATES = 0,    // the caller shows string 5009
    LMF_BAD_TIME_INFO = -1,         // parameter 2 names no time-stamp width (message shown)
    LMF_TOO_FEW_VALUES = -2,        // the header's count is smaller than the time-stamp slots (message shown)
    LMF_UNKNOWN_FORMAT = -3,        // a file run with a data format without records (message shown)
    LMF_EMPTY_RECORD = -4,          // a file run whose records hold no byte (message shown)
};

// Texts of the string table used here.
inline constexpr const char* kLMFSelectTitle = "Select List-Mode File";  // string 5026
inline constexpr const char* kLMFSaveTitle = "Select ListMode File";
inline constexpr const char* kLMFFilter =  // string 5006
    "ListMode File (*lmf*) |*lmf*|Runs (*.r*)|*.r*|All Files (*.*)|*.*||";
inline constexpr const char* kLMFUserHeaderRefused =  // string 8008
    "DAqLMFReadUserHeader function indicates a problem. Please verify!";
inline constexpr const char* kLMFNotEnoughCoordinates =  // string 5009
    "There are not enough coordinates defined \n to run ListMode data analysis";

// What an end of run leaves out: a start refused at its checks never
// initialised the analysis, and an online one refused for its layout has had
// its DAqFinalize already.
struct LMFRunEndSkips {
    bool AnalysisFinalize = false;
    bool DAqFinalize = false;
};

class CVarnexListMode : public CObject {
public:
    static constexpr std::size_t kRunBufferSize = 0x2000000;  // 32 MB
    static constexpr std::size_t kHeaderBufferSize = 4096;

    CVarnexListMode();
    ~CVarnexListMode() override;  // DestroyListMode
    CVarnexListMode(const CVarnexListMode&) = delete;
    CVarnexListMode& operator=(const CVarnexListMode&) = delete;

    void SetOwnerDocument(IListModeHost* host) { m_host = host; }
    void SetModuleEntries(IListModeModules* modules) { m_modules = modules; }
    IListModeHost* GetOwnerDocument() const { return m_host; }

    // Prepares a file-reading run: 1 prepared, 0 the file could not be opened
    // or its header is damaged (with a message), -1 the dialog was cancelled,
    // 8008 the DAq module refused its user header.
    int ReadLMFHeader(const NewRunRequest& request);
    // Creates the file of a recording and writes the fixed header: 1 or 0.
    int WriteLMFHeader(const std::string& fileName, const NewRunRequest& request);
    // After WriteLMFHeader: lets the DAq module write its user header, stores
    // the header and user-header sizes at offset 16 and rewinds to the first
    // event position. False when the module refused (nothing shown; the
    // caller reports it) or writing failed.
    bool WriteDAqUserHeader();
    // Reads the header word and positions file at the user header.
    static bool SeekLMFUserHeader(CArchiveStream& file, std::uint32_t& headerWord, std::uint64_t& userHeaderSize);

    // At every start and continue: checks the coordinate count and the
    // time-stamp choice (parameter 2) and sizes the record buffer.
    int AllocateEventBuffer(std::int64_t coordinateCount);
    // Reads one record into EventData and PreEventData: 1 an event, 0 the end
    // of the data or any error (a record cut short also leaves a message in
    // GetReadProblem()). A file run's records of a standard format come from
    // the run's archive through a block reader (LMFBlockReader.h), which
    // reads ahead and decodes many records at a time; any other archive is
    // read record by record.
    int ReadLMFEvent(CArchive* ar);
    // ReadLMFEvent's common case, inline for the list-mode step: the next
    // record that the run's block reader has decoded already, into EventData
    // and PreEventData as ReadLMFEvent puts it there. False when the record
    // must come from ReadLMFEvent (no reader yet, its block used up, another
    // archive, a layout or an event array that changed since).
    [[gnu::always_inline]] bool TakeDecodedEvent(CArchive* ar) {
        CLMFBlockReader* const reader = DecodedReader(ar);
        if (!reader) return false;
        const double* values = nullptr;
        std::uint64_t stamp = 0;
        if (!reader->NextDecoded(values, stamp)) return false;
        PutDecodedEvent(values, stamp & StampMask(), static_cast<std::size_t>(ValuesPerEvent));
        return true;
    }
    // The run's block reader when the records it decoded already may go
    // into EventData as they are (what TakeDecodedEvent checks first), else
    // null. Holds while the layout and the event array stay as they are.
    [[gnu::always_inline]] CLMFBlockReader* DecodedReader(CArchive* ar) const {
        CLMFBlockReader* const reader = m_decodedReader;
        if (!reader || ar != m_decodedArchive || static_cast<std::uint64_t>(EventData.GetSize()) < ValuesPerEvent ||
            RecordBuffer.empty() || RecordBuffer.size() != m_stampBytes + RecordBytes ||
            !reader->HasLayout(DataFormat, m_stampBytes, static_cast<std::size_t>(ValuesPerEvent)))
            return nullptr;
        return reader;
    }
    std::size_t StampBytes() const { return m_stampBytes; }
    // The bits of a decoded stamp that go into Word3: a 4-byte stamp's low
    // half, an 8-byte stamp whole, nothing without a stamp.
    std::uint64_t StampMask() const {
        return m_stampBytes == 8 ? ~std::uint64_t{0} : (m_stampBytes == 4 ? std::uint64_t{0xFFFFFFFFu} : 0);
    }
    // One decoded record into EventData and PreEventData, as ReadLMFEvent
    // puts it there; EventData holds at least values slots. stamp: already
    // masked with StampMask().
    [[gnu::always_inline]] void PutDecodedEvent(const double* values, std::uint64_t stamp, std::size_t valueCount) {
        PreEventData->Word1 = PreEventData->Word2 = 0;
        PreEventData->Word3 = stamp;
        CopyEventValues(EventData.GetData(), values, valueCount);
    }
    // Zeroes the document's event counter and positions the file at the
    // first event record (an absolute position in every layout).
    bool RewindLMF();
    // Ends a run: finalize entries, the buffered events written out, the
    // recording's count and times rewritten, the file closed.
    void EndListModeRun(LMFRunEndSkips skips = {});
    // For the document's close and destruction: ends a run that is still
    // prepared (a recording gets its stop time, its buffered events and its
    // header rewrite). Returns true when it ended one. Safe to call always.
    bool EndRunOnClose();
    // DeleteContents: the values-per-event count goes to 0.
    void ResetValuesPerEvent() { ValuesPerEvent = HeaderValuesPerEvent = 0; }
    // Sets the run's layout (online runs: what DAqInitialize returned).
    void SetRunLayout(std::int32_t dataFormat, std::uint64_t valuesPerEvent) {
        DataFormat = dataFormat;
        ValuesPerEvent = HeaderValuesPerEvent = valuesPerEvent;
    }

    // The run's event archive over LMFFile (loading for LM_FILEREAD, else
    // storing), created on first use; null when no file is open.
    CArchive* OpenRunArchive();
    CArchive* GetRunArchive() { return m_runArchive ? &m_runArchive->Archive() : nullptr; }
    // Writes out (storing) and closes the event archive; false, with a
    // message, when writing failed. Nothing to do when there is none.
    bool CloseRunArchive();
    // Drops the event archive without writing (errors ignored).
    void AbandonRunArchive() noexcept;

    const std::string& GetReadProblem() const { return m_readProblem; }
    bool IsFileOpen() const { return LMFFile.IsOpen(); }

    // ---- fields
    CLMFFile LMFFile;
    std::atomic<std::int32_t> RunPrepared{0};
    CDoubleArray EventData;
    std::atomic<std::int32_t> ListModeFlags{0};
    LMFPreEventData* PreEventData = nullptr;  // owned
    std::uint32_t HeaderWord = LMF_MAGIC_64;
    std::uint64_t HeaderSize = 0;
    std::uint64_t UserHeaderSize = 0;
    std::uint64_t ValuesPerEvent = 0;        // per record, after the time-stamp slots
    std::uint64_t HeaderValuesPerEvent = 0;  // as the header states it
    std::uint64_t EventCount = 0;
    std::uint64_t StartEvent = 0;
    std::int32_t DataFormat = 0;
    std::int64_t StartTime = 0;
    std::int64_t StopTime = 0;
    std::string Comment;
    std::array<std::string, 3> OldHeaderTexts;
    std::string WriterVersion;
    std::string HeaderFileName;
    std::string LMFPathName;
    std::string FileError;  // reason of a failed open
    std::vector<std::uint8_t> RecordBuffer;  // time stamp and values of one record
    std::uint64_t RecordBytes = 0;           // values of one record, without the time stamp
    std::string OldHeaderShortText;
    std::uint32_t PackedStartTime = 0;
    std::uint32_t PackedStopTime = 0;
    BYTE HasMagicHeader = 0;
    std::int32_t TimeInfoMode = LMF_TIME_NONE;

private:
    void CloseFileQuietly() noexcept;
    void ApplyHeaderRecord(const LMFHeaderRecord& rec);
    CDoubleArray* Parameters();

    IListModeHost* m_host = nullptr;
    IListModeModules* m_modules = nullptr;
    std::vector<std::uint8_t> m_runBuffer;  // allocated once, on the first run
    std::unique_ptr<CLMFBufferedArchive> m_runArchive;
    // Reads a file run's records through the run's archive: made at the
    // first record, dropped with the archive.
    std::unique_ptr<CLMFBlockReader> m_blockReader;
    // Records the run's block readers handed out before the current one,
    // since the file was prepared or rewound.
    std::uint64_t m_recordsBeforeReader = 0;
    // The event count the file's header states.
    std::uint64_t m_headerEventCount = 0;
    void DropBlockReader() noexcept;
    // The block reader that TakeDecodedEvent takes from, and the archive it
    // belongs to: set by ReadLMFEvent once it handed out a record of it,
    // cleared when the reader goes.
    CLMFBlockReader* m_decodedReader = nullptr;
    CArchive* m_decodedArchive = nullptr;
    // n values (a handful) without a call to the library's copy.
    [[gnu::always_inline]] static void CopyEventValues(double* out, const double* in, std::size_t n) {
        if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) std::memcpy(out + i, in + i, sizeof(double));
            return;
        }
        // Runs of four, the last one ending at n (overlapping the one before);
        // up to eight values without a loop.
        if (n <= 8) {
            std::memcpy(out, in, 4 * sizeof(double));
            std::memcpy(out + n - 4, in + n - 4, 4 * sizeof(double));
            return;
        }
        for (std::size_t i = 0; i + 4 < n; i += 4) std::memcpy(out + i, in + i, 4 * sizeof(double));
        std::memcpy(out + n - 4, in + n - 4, 4 * sizeof(double));
    }

public:
    // n values set to 0.0, as CopyEventValues copies them.
    [[gnu::always_inline]] static void ClearEventValues(double* out, std::size_t n) {
        if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) std::memset(out + i, 0, sizeof(double));
            return;
        }
        if (n <= 8) {
            std::memset(out, 0, 4 * sizeof(double));
            std::memset(out + n - 4, 0, 4 * sizeof(double));
            return;
        }
        for (std::size_t i = 0; i + 4 < n; i += 4) std::memset(out + i, 0, 4 * sizeof(double));
        std::memset(out + n - 4, 0, 4 * sizeof(double));
    }

private:
    std::size_t m_stampBytes = 0;
    // With a RAW module: where its records begin (after what it read as its
    // header); UINT64_MAX otherwise.
    std::uint64_t m_rawFirstEvent = UINT64_MAX;
    std::string m_readProblem;
};
