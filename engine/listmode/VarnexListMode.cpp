#include "engine/listmode/VarnexListMode.h"

#include "engine/records/LMFHistory.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string FolderOf(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    return p.parent_path().string();
}

std::string Num(std::uint64_t v) { return std::to_string(v); }

// A relative file name lies in the default list-mode folder.
std::string InFolder(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return path;
    const std::filesystem::path p(NormalizeSeparators(path));
    if (p.is_absolute()) return path;
    return (std::filesystem::path(NormalizeSeparators(folder)) / p).lexically_normal().string();
}

}  // namespace

CVarnexListMode::CVarnexListMode() : PreEventData(new LMFPreEventData) {}

CVarnexListMode::~CVarnexListMode() {
    // A recording that nobody ended still keeps its events: the buffered
    // ones are written out before the file is closed.
    m_decodedReader = nullptr;
    m_blockReader.reset();  // its thread reads the file
    try {
        if (m_runArchive) m_runArchive->Close();
    } catch (...) {
    }
    m_runArchive.reset();
    delete PreEventData;
    PreEventData = nullptr;
    EventData.RemoveAll();
    CloseFileQuietly();
}

CDoubleArray* CVarnexListMode::Parameters() { return m_host ? &m_host->GetParameterValues() : nullptr; }

void CVarnexListMode::DropBlockReader() noexcept {
    if (!m_blockReader) return;
    m_decodedReader = nullptr;
    m_decodedArchive = nullptr;
    m_recordsBeforeReader += m_blockReader->HandedOut();
    m_blockReader.reset();
}

void CVarnexListMode::CloseFileQuietly() noexcept {
    DropBlockReader();
    if (m_runArchive) {
        m_runArchive->Abandon();
        m_runArchive.reset();
    }
    LMFFile.Abort();
}

void CVarnexListMode::ApplyHeaderRecord(const LMFHeaderRecord& rec) {
    HeaderWord = rec.HeaderWord;
    HasMagicHeader = rec.HasMagicHeader() ? 1 : 0;
    DataFormat = rec.DataFormat;
    ValuesPerEvent = HeaderValuesPerEvent = rec.ValuesPerEvent;
    HeaderSize = rec.HeaderSize;
    UserHeaderSize = rec.UserHeaderSize;
    EventCount = m_headerEventCount = rec.EventCount;
    StartTime = rec.StartTime;
    StopTime = rec.StopTime;
    WriterVersion = rec.WriterVersion;
    HeaderFileName = rec.HeaderFileName;
    Comment = rec.Comment;
    OldHeaderTexts = rec.OldHeaderTexts;
    OldHeaderShortText = rec.OldHeaderShortText;
    PackedStartTime = rec.PackedStartTime;
    PackedStopTime = rec.PackedStopTime;
}

// ---------------------------------------------------------------- header reader

int CVarnexListMode::ReadLMFHeader(const NewRunRequest& request) {
    if (!m_host || !m_modules) return 0;
    const std::string folder = m_host->GetDefaultLMFPath();
    const bool raw = m_modules->IsDAqModuleRAW();

    std::string path = InFolder(folder, request.FileName);
    if (path.empty() && !m_host->AskListModeFileToOpen(kLMFSelectTitle, "lmf", kLMFFilter, folder, path)) return -1;
    LMFPathName = path;

    // A file left open by an earlier preparation is given up: whatever
    // happens below, no run is prepared until this one succeeds.
    CloseFileQuietly();
    RunPrepared = 0;
    m_readProblem.clear();
    m_rawFirstEvent = UINT64_MAX;
    m_recordsBeforeReader = m_headerEventCount = 0;
    if (!LMFFile.Open(path, CLMFFile::modeRead, &FileError)) {
        // A replay of nothing would leave every spectrum empty while the lines
        // after it go on as if it had run.
        if (LMFFile.RefusedNotRegular())
            MessageBox("The list-mode file\n" + path + "\ncannot be read:\nIt is not a regular file.", "",
                       MB_OK | MB_ICONSTOP);
        else
            MessageBox("The list-mode file\n" + path + "\ncannot be opened:\n" + FileError, "", MB_OK | MB_ICONSTOP);
        m_host->SetCommandError();
        return 0;
    }

    if (raw) {
        // The module reads the whole file, header included; its records are
        // its own.
        HeaderWord = 0;
        HasMagicHeader = 0;
        DataFormat = LM_USERDEF;
        ValuesPerEvent = HeaderValuesPerEvent = 0;
        HeaderSize = UserHeaderSize = 0;
        EventCount = UINT64_MAX;
        StartTime = StopTime = 0;
        Comment.clear();
        try {
            LMFFile.Seek(0);
        } catch (const CArchiveException&) {
        }
    } else {
        LMFHeaderRecord rec;
        const LMFHeaderReadResult r = ReadLMFHeaderRecord(LMFFile, rec);
        ApplyHeaderRecord(rec);
        if (!r.Ok()) {
            RunPrepared = 0;
            CloseFileQuietly();
            MessageBox("The list-mode file\n" + path + "\ncannot be read:\n" + r.Message, "", MB_OK | MB_ICONSTOP);
            m_host->SetCommandError();
            return 0;
        }
        try {
            LMFFile.Seek(HeaderSize);
        } catch (const CArchiveException&) {
        }
        m_modules->DAqSetLMHeaderVersion(HeaderWord);
    }

    bool accepted = true;
    try {
        CLMFBufferedArchive userHeader(LMFFile, CArchive::load, kHeaderBufferSize, path);
        accepted = m_modules->DAqLMFReadUserHeader(&userHeader.Archive(), Parameters(), UserHeaderSize);
        userHeader.Close();
    } catch (const CArchiveException&) {
        // A file or archive error inside the module's read counts as success.
    }
    // A RAW module's records follow what it read as its header: a rewind
    // returns there.
    if (raw) m_rawFirstEvent = LMFFile.IsOpen() ? LMFFile.Position() : 0;
    if (!accepted) {
        RunPrepared = 0;
        CloseFileQuietly();
        MessageBox(kLMFUserHeaderRefused, "", MB_OK);
        m_host->SetCommandError();
        return 8008;
    }

    auto history = std::make_unique<CLMFHistory>();
    history->Comment = Comment;
    history->FileName = LMFPathName;
    history->OpenTime = Now();
    history->StartEvent = static_cast<std::int64_t>(request.StartEvent);
    history->Events = -1;
    history->FileEventCount = static_cast<std::int64_t>(EventCount);
    history->StartTime = StartTime;
    history->StopTime = StopTime;
    m_host->AppendLMFHistory(std::move(history));
    m_host->SetModifiedFlag();

    m_host->SetLMFPath(FolderOf(path));
    if (m_host->GetMultiFileState() == -1) m_host->AddToRecentLMFList(path);

    if (!raw) RewindLMF();

    StartEvent = request.StartEvent;
    EventCount = std::min(EventCount, request.EventCount);
    std::int32_t flags = ListModeFlags | LM_FILEREAD;
    if (request.Analysis)
        flags &= ~LM_NOANALYSIS;
    else
        flags |= LM_NOANALYSIS;
    ListModeFlags = flags;
    RunPrepared = 1;
    return 1;
}

bool CVarnexListMode::SeekLMFUserHeader(CArchiveStream& file, std::uint32_t& headerWord,
                                        std::uint64_t& userHeaderSize) {
    return ::SeekLMFUserHeader(file, headerWord, userHeaderSize);
}

// ---------------------------------------------------------------- header writer

int CVarnexListMode::WriteLMFHeader(const std::string& fileName, const NewRunRequest& request) {
    if (!m_host || !m_modules) return 0;
    const std::string folder = m_host->GetDefaultLMFPath();
    std::string path = InFolder(folder, fileName);
    if (path.empty() && !m_host->AskListModeFileToSave(kLMFSaveTitle, "lmf", kLMFFilter, folder, path)) return 0;
    LMFPathName = path;

    CloseFileQuietly();
    m_rawFirstEvent = UINT64_MAX;
    if (!LMFFile.Open(path, CLMFFile::modeCreate, &FileError)) return 0;

    Comment = request.Comment;
    UserHeaderSize = 0;
    std::uint32_t flags = 0;
    if (m_host->GetHeaderOptionSetting(LMFHeaderOption::IncludeQCMHistory) == 1) flags |= LMF_FLAG_CMDHISTORY;
    if (m_host->GetHeaderOptionSetting(LMFHeaderOption::IncludeDAnSource) == 1) flags |= LMF_FLAG_DAN_SOURCE;
    if (m_host->GetHeaderOptionSetting(LMFHeaderOption::IncludeDAqSource) == 1) flags |= LMF_FLAG_DAQ_SOURCE;
    HeaderWord = LMF_MAGIC_64 | flags;

    LMFHeaderRecord rec;
    rec.HeaderWord = HeaderWord;
    rec.DataFormat = DataFormat;
    rec.ValuesPerEvent = HeaderValuesPerEvent;
    rec.HeaderSize = 0;  // stored once the user header is written
    rec.UserHeaderSize = 0;
    rec.EventCount = EventCount;
    rec.StartTime = StartTime;
    rec.StopTime = StopTime;
    rec.WriterVersion = m_host->GetFileVersionText();
    rec.HeaderFileName = LMFPathName;
    rec.Comment = Comment;
    if (flags & LMF_FLAG_CMDHISTORY) rec.CommandHistory = m_host->GetCommandHistory();
    if (flags & LMF_FLAG_DAN_SOURCE) rec.DAnSources = m_modules->GetDAnSourceTexts();

    try {
        CLMFBufferedArchive header(LMFFile, CArchive::store, kHeaderBufferSize, path);
        WriteLMFHeaderRecord(header.Archive(), rec);
        header.Close();
        HeaderSize = LMFFile.Position();
    } catch (const std::exception&) {
        CloseFileQuietly();
        return 0;
    }
    WriterVersion = rec.WriterVersion;
    HasMagicHeader = 1;

    const int multi = m_host->GetMultiFileState();
    if (multi == -1 || multi == 1) {
        m_host->SetLMFPath(FolderOf(path));
        m_host->AddToRecentLMFList(path);
    }
    m_modules->DAqSetLMHeaderVersion(HeaderWord);
    return 1;
}

bool CVarnexListMode::WriteDAqUserHeader() {
    if (!m_modules || !LMFFile.IsOpen()) return false;
    try {
        LMFFile.Seek(HeaderSize);
        std::uint64_t size = 0;
        bool ok = false;
        {
            CLMFBufferedArchive userHeader(LMFFile, CArchive::store, kHeaderBufferSize, LMFPathName);
            ok = m_modules->DAqLMFWriteUserHeader(&userHeader.Archive(), Parameters(), &size);
            userHeader.Close();
        }
        if (!ok) return false;
        // The module's size is what it says it wrote; the file tells the truth.
        const std::uint64_t written = LMFFile.Position() - HeaderSize;
        UserHeaderSize = size == written ? size : written;
        PatchLMFHeaderOffsets(LMFFile, HeaderSize, UserHeaderSize);
    } catch (const std::exception&) {
        return false;
    }
    return RewindLMF();
}

// ---------------------------------------------------------------- events

int CVarnexListMode::AllocateEventBuffer(std::int64_t coordinateCount) {
    RecordBuffer.clear();
    RecordBuffer.shrink_to_fit();
    RecordBytes = 0;
    m_stampBytes = 0;
    m_readProblem.clear();

    // The time-stamp width comes from parameter 2 of the document: 1 or 2
    // (after adding 0.1 and taking the integer part) select a 32-bit or a
    // 64-bit stamp; any other value, NaN included, means none, so that a
    // document may use the parameter for something else.
    TimeInfoMode = LMF_TIME_NONE;
    if (CDoubleArray* p = Parameters(); p && p->GetSize() >= 3) {
        const double v = p->GetAt(2) + 0.1;
        if (v >= 1.0 && v < 2.0)
            TimeInfoMode = LMF_TIME_32;
        else if (v >= 2.0 && v < 3.0)
            TimeInfoMode = LMF_TIME_64;
    }

    const bool fileRead = (ListModeFlags & LM_FILEREAD) != 0 && (ListModeFlags & LM_HARDWARE) == 0;
    if (DataFormat == LM_USERDEF) {
        ValuesPerEvent = HeaderValuesPerEvent;
        return LMF_BUFFER_READY;
    }
    if (!IsStandardLMFFormat(DataFormat)) {
        ValuesPerEvent = HeaderValuesPerEvent;
        if (!fileRead) return LMF_BUFFER_READY;  // an online module's records are its own
        MessageBox("The list-mode file has the unknown data format " + std::to_string(DataFormat) +
                       ";\nits events cannot be read.",
                   "", MB_OK | MB_ICONSTOP);
        if (m_host) m_host->SetCommandError();
        return LMF_UNKNOWN_FORMAT;
    }

    // The slots are always taken from the header's count, so a continue or a
    // rewind gives the same record as the first start.
    const std::uint64_t slots = LMFTimeStampSlots(DataFormat, TimeInfoMode);
    if (HeaderValuesPerEvent < slots) {
        MessageBox("The list-mode header states " + Num(HeaderValuesPerEvent) + " values per event, fewer than the " +
                       Num(slots) + " that the " + (TimeInfoMode == LMF_TIME_32 ? "32" : "64") +
                       "-bit time stamp of parameter 2 takes.",
                   "", MB_OK | MB_ICONSTOP);
        if (m_host) m_host->SetCommandError();
        return LMF_TOO_FEW_VALUES;
    }
    ValuesPerEvent = HeaderValuesPerEvent - slots;
    if (coordinateCount < 0 || static_cast<std::uint64_t>(coordinateCount) < ValuesPerEvent)
        return LMF_TOO_FEW_COORDINATES;

    m_stampBytes = LMFTimeStampBytes(TimeInfoMode);
    RecordBytes = ValuesPerEvent * LMFValueWidth(DataFormat);  // bounded by the coordinate count
    if (fileRead && RecordBytes + m_stampBytes == 0) {
        MessageBox("The list-mode header states 0 values per event;\nthe file holds no events to read.", "",
                   MB_OK | MB_ICONSTOP);
        if (m_host) m_host->SetCommandError();
        return LMF_EMPTY_RECORD;
    }
    RecordBuffer.assign(static_cast<std::size_t>(RecordBytes + m_stampBytes), 0);
    return LMF_BUFFER_READY;
}

int CVarnexListMode::ReadLMFEvent(CArchive* ar) {
    if (!m_host || !ar) return 0;
    try {
        if (IsStandardLMFFormat(DataFormat)) {
            const std::size_t total = RecordBuffer.size();
            const std::size_t n = static_cast<std::size_t>(ValuesPerEvent);
            if (total == 0 || total != m_stampBytes + RecordBytes ||
                static_cast<std::uint64_t>(EventData.GetSize()) < ValuesPerEvent)
                return 0;  // no buffer for this run, or fewer coordinates than values
            PreEventData->Word1 = PreEventData->Word2 = PreEventData->Word3 = 0;
            if (m_runArchive && ar == &m_runArchive->Archive() && !m_runArchive->Stream().IsStoring()) {
                if (!m_blockReader) {
                    // The archive has read nothing ahead: the records start at its position.
                    m_blockReader = std::make_unique<CLMFBlockReader>(
                        LMFFile.Descriptor(), m_runArchive->Stream().Position(), DataFormat, m_stampBytes, n);
                } else if (!m_blockReader->HasLayout(DataFormat, m_stampBytes, n)) {
                    // The layout changed between starts (parameter 2 chose
                    // another stamp): the records from the next one on are
                    // read in the new layout.
                    const std::uint64_t at = m_blockReader->Consumed();
                    DropBlockReader();
                    m_blockReader =
                        std::make_unique<CLMFBlockReader>(LMFFile.Descriptor(), at, DataFormat, m_stampBytes, n);
                }
                const double* values = nullptr;
                std::uint64_t stamp = 0;
                if (!m_blockReader->Next(values, stamp)) {
                    const std::uint64_t records = m_recordsBeforeReader + m_blockReader->HandedOut();
                    if (!m_blockReader->ReadError().empty()) {
                        m_readProblem = "Reading the list-mode file failed: Reading " + LMFFile.GetFilePath() +
                                        " failed: " + m_blockReader->ReadError();
                    } else if (const std::size_t cut = m_blockReader->CutRecordBytes()) {
                        m_readProblem = "The list-mode file ends inside an event record (" + Num(cut) + " of " +
                                        Num(total) + " bytes after event " + Num(records) + ").";
                    } else if (records < m_headerEventCount) {
                        m_readProblem = "The list-mode file ends after event " + Num(records) + ", but its header states " +
                                        Num(m_headerEventCount) + " events.";
                    }
                    return 0;
                }
                if (m_stampBytes == 4) {
                    PreEventData->Word3 = static_cast<std::uint32_t>(stamp);
                } else if (m_stampBytes == 8) {
                    PreEventData->Word3 = stamp;
                }
                std::memcpy(EventData.GetData(), values, n * sizeof(double));
                m_decodedReader = m_blockReader.get();
                m_decodedArchive = ar;
                return 1;
            }
            // Any other archive copies the record into RecordBuffer.
            const std::uint8_t* buf = nullptr;
            std::size_t got = 0;
            {
                got = ar->GetStream().Read(RecordBuffer.data(), total);
                if (got == total) buf = RecordBuffer.data();
            }
            if (!buf) {
                if (got != 0)
                    m_readProblem = "The list-mode file ends inside an event record (" + Num(got) + " of " +
                                    Num(total) + " bytes after event " + Num(m_host->GetEventCounter()) + ").";
                return 0;
            }
            if (m_stampBytes == 4) {
                std::uint32_t s;
                std::memcpy(&s, buf, 4);
                PreEventData->Word3 = s;
            } else if (m_stampBytes == 8) {
                std::memcpy(&PreEventData->Word3, buf, 8);
            }
            DecodeLMFValues(DataFormat, buf + m_stampBytes, n, EventData.GetData());
            return 1;
        }
        if (DataFormat == LM_USERDEF && m_modules)
            return m_modules->DAqOfflineReadEvent(ar, &EventData, Parameters(), PreEventData) != 0 ? 1 : 0;
        return 0;
    } catch (const std::exception& e) {
        m_readProblem = std::string("Reading the list-mode file failed: ") + e.what();
        return 0;
    }
}

bool CVarnexListMode::RewindLMF() {
    if (m_host) m_host->SetEventCounter(0);
    // An event archive that read ahead would hand out stale records.
    if (m_runArchive && !m_runArchive->Stream().IsStoring()) AbandonRunArchive();
    m_recordsBeforeReader = 0;
    try {
        // The first event lies at an absolute offset in every layout (92 for
        // the oldest, whose header and user-header sizes are set so).
        if (m_rawFirstEvent != UINT64_MAX)
            LMFFile.Seek(m_rawFirstEvent);
        else
            LMFFile.Seek(HasMagicHeader ? HeaderSize + UserHeaderSize : LMF_OLDEST_HEADER_SIZE);
    } catch (const CArchiveException&) {
        return !HasMagicHeader;
    } catch (...) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- run archive

CArchive* CVarnexListMode::OpenRunArchive() {
    if (m_runArchive) return &m_runArchive->Archive();
    if (!LMFFile.IsOpen()) return nullptr;
    const CArchive::Mode mode = (ListModeFlags & LM_FILEREAD) ? CArchive::load : CArchive::store;
    if (mode == CArchive::load && IsStandardLMFFormat(DataFormat)) {
        // The block reader reads the records (ReadLMFEvent): the archive
        // itself needs no buffer of the run's size.
        m_runArchive = std::make_unique<CLMFBufferedArchive>(LMFFile, mode, kHeaderBufferSize, LMFPathName);
        return &m_runArchive->Archive();
    }
    if (m_runBuffer.size() != kRunBufferSize) m_runBuffer.assign(kRunBufferSize, 0);
    m_runArchive = std::make_unique<CLMFBufferedArchive>(LMFFile, mode, m_runBuffer, LMFPathName);
    return &m_runArchive->Archive();
}

bool CVarnexListMode::CloseRunArchive() {
    if (!m_runArchive) return true;
    bool ok = true;
    std::uint64_t consumed = UINT64_MAX;
    if (m_blockReader) {
        consumed = m_blockReader->Consumed();
        DropBlockReader();
    }
    try {
        m_runArchive->Close();
        // What follows the run (the module's closing reads) starts after the
        // last record the run took.
        if (consumed != UINT64_MAX && LMFFile.IsOpen()) LMFFile.Seek(consumed);
    } catch (const std::exception& e) {
        ok = false;
        MessageBox("Writing the list-mode file\n" + LMFPathName + "\nfailed: " + e.what(), "", MB_OK | MB_ICONSTOP);
    }
    m_runArchive.reset();
    return ok;
}

void CVarnexListMode::AbandonRunArchive() noexcept {
    // The acquisition thread calls this on every idle pass while the
    // interface thread may prepare the next run: with no run archive there is
    // nothing to write, so nothing is written (the block reader exists only
    // with a run archive).
    if (!m_runArchive) return;
    DropBlockReader();
    m_runArchive->Abandon();
    m_runArchive.reset();
}

// ---------------------------------------------------------------- end of run

void CVarnexListMode::EndListModeRun(LMFRunEndSkips skips) {
    const std::int32_t flags = ListModeFlags;
    CDoubleArray* params = Parameters();

    if (m_modules && !(flags & LM_NOANALYSIS) && m_host && !skips.AnalysisFinalize)
        m_modules->AnalysisFinalize(&EventData, params, &m_host->GetWeighParameterValues());

    // Whatever ended the run, the events still in the run's buffer go to the
    // file first: after them come the module's closing writes and the
    // header rewrite.
    CloseRunArchive();

    if (m_modules) {
        try {
            // An online run gets a storing archive (also when it records no
            // file), a file run a loading one.
            const bool online = (flags & LM_HARDWARE) != 0;
            CLMFBufferedArchive closing(LMFFile, online ? CArchive::store : CArchive::load, kHeaderBufferSize,
                                        LMFPathName);
            if (online)
                m_modules->DAqOnlineFinalize(&closing.Archive(), params);
            else
                m_modules->DAqOfflineFinalize(&closing.Archive(), params);
            if (LMFFile.IsOpen())
                closing.Close();
            else
                closing.Abandon();
        } catch (const std::exception& e) {
            if (flags & LM_WRITEFILE)
                MessageBox("Writing the list-mode file\n" + LMFPathName + "\nfailed: " + e.what(), "",
                           MB_OK | MB_ICONSTOP);
        }
    }

    if (!(flags & LM_HARDWARE) && !(flags & LM_WRITEFILE)) {
        LMFPathName.clear();
        CloseFileQuietly();
    }

    if (flags & LM_WRITEFILE) {
        if (m_host) EventCount = m_host->GetEventCounter();
        std::int64_t t = 0;
        if (m_modules && m_modules->DAqGetLastStartTime(t)) StartTime = t;
        std::string problem;
        try {
            if (LMFFile.IsOpen()) {
                PatchLMFHeaderCounts(LMFFile, EventCount, StartTime, StopTime);
                LMFFile.Close();
            }
        } catch (const std::exception& e) {
            problem = e.what();
        }
        if (!problem.empty())
            MessageBox("The event count and times of the list-mode file\n" + LMFPathName +
                           "\ncould not be written: " + problem,
                       "", MB_OK | MB_ICONSTOP);
        LMFPathName.clear();
        CloseFileQuietly();
    }

    if (flags & LM_HARDWARE) {
        if (m_modules && !skips.DAqFinalize) m_modules->DAqFinalize(params);
    } else if (m_host) {
        if (CLMFHistory* last = m_host->GetLastLMFHistory()) {
            last->StartEvent = static_cast<std::int64_t>(StartEvent);
            last->Events = static_cast<std::int64_t>(m_host->GetEventCounter()) - static_cast<std::int64_t>(StartEvent);
            m_host->SetModifiedFlag();
        }
    }

    if (!m_readProblem.empty()) {
        MessageBox(m_readProblem, "", MB_OK | MB_ICONEXCLAMATION);
        m_readProblem.clear();
    }
    RecordBuffer.clear();
    RecordBuffer.shrink_to_fit();
    RecordBytes = 0;
    if (m_host) m_host->SetEventCounter(0);
    RunPrepared = 0;
}

bool CVarnexListMode::EndRunOnClose() {
    if (!RunPrepared) {
        // No run, but a recording's events may still wait in the buffer.
        CloseRunArchive();
        return false;
    }
    if (ListModeFlags & (LM_HARDWARE | LM_WRITEFILE)) StopTime = Now();
    EndListModeRun();
    return true;
}
