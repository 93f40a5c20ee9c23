// Writes the seed corpora of the fuzz targets with the program's own writers:
// documents stored in their three forms, numeric array records in every
// compression, list-mode files written by the header writer with events of
// every data format, and typical command lines and math programs.
//   fuzz_seed_writer <folder>   makes <folder>/<Target>/ for every target
#include "support/DocumentFixture.h"
#include "support/FakeListModeHost.h"
#include "support/FakeListModeModules.h"
#include "support/OldDocumentBuilder.h"

#include "app/interpreter/VarnexCommand.h"
#include "app/remote/RemoteProtocol.h"
#include "engine/exchange/SpectrumClipboardRecord.h"
#include "engine/exchange/SpectrumText.h"
#include "engine/listmode/LMFEvent.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Archive.h"
#include "FuzzSpectra.h"
#include "utilities/DoubleArray.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;


// Truncates a file of the same name, so another run over the same corpus folder replaces its
// seeds, while files under other names stay. The folder must exist already, since an output stream
// creates none.
void Write(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& file, const std::string& text) { Write(file, Bytes(text.begin(), text.end())); }

// Puts a target's selector byte in front of the payload, where the target reads it as data[0]. The
// payload is taken by value, so the insertion shifts this copy and leaves the caller's bytes
// alone.
Bytes Prefixed(std::uint8_t first, Bytes rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

// RunCommand is given the document and two flags but no text, so the line has to be in CommandLine
// before the call. CommandLineFuzz runs its lines with the same two flags.
void RunLine(DocumentFixture& f, const std::string& line) {
    f.view.interpreter->CommandLine = line;
    f.view.interpreter->RunCommand(&f.doc, true, false);
}

// ---- documents

void Documents(const fs::path& folder) {
    DocumentFixture f("varnex-seed-document");
    f.doc.OnNewDocument();
    // The order matters, because later lines use names that earlier ones define: "both" needs wx
    // and wy, and the spectra need their coordinates and conditions.
    for (const char* line : {"COORDINATE x", "COORDINATE y", "COORDINATE e", "COORDINATESET xy,x,y",
                             "PARAMETER 1,2.5", "PARAMETER 2,0", "WEIGHPARAMETER 1,2", "WEIGHPARAMETERSET ws,1",
                             "CONDITION x,1,50,wx", "CONDITION y,-5,5,wy", "CONDITION wx,and,wy,both",
                             "CONDITION not,wx,nwx",
                             "DEFINE1DIMENSIONALSPECTRUM 0,100,1,x,,none,wx,one",
                             "DEFINE2DIMENSIONALSPECTRUM 0,20,1,x,,0,10,1,y,,none,always,two",
                             "DEFINE1DIMENSIONALSPECTRUM -1,1,0.01,e,energy,none,both,three"})
        RunLine(f, line);
    // Fills the channels with a repeating pattern from 0 to 12 that is shifted by the spectrum's
    // index: spectrum 0 starts 0, 7, 1 and spectrum 1 starts 1, 8, 2. The stored forms so carry
    // varied counts that differ between spectra.
    for (std::size_t s = 0; s < f.doc.Spectra.size(); ++s) {
        CVarnexDocSpectrum& spectrum = *f.doc.Spectra[s];
        for (int i = 0; i < spectrum.Counts.GetSize(); ++i) spectrum.Counts.SetAt(i, (i * 7 + static_cast<int>(s)) % 13);
    }
    // The first spectrum exists only if a definition line above succeeded, so the cursor and the
    // fit values are added behind this check.
    if (!f.doc.Spectra.empty()) {
        auto* marker = new CVarnexCursor;
        marker->Number = 1;
        marker->Kind = 1;
        marker->Values.Add(3.5);
        f.doc.Spectra[0]->Cursors.push_back(marker);
        f.doc.Spectra[0]->Fit.Add(1.1);
        f.doc.Spectra[0]->Fit.Add(2.0);
    }
    // The list takes over ownership of the entry, so its fields are filled before the move;
    // afterwards the local pointer is null.
    auto history = std::make_unique<CLMFHistory>();
    history->FileName = "/data/run7.lmf";
    history->Comment = "calibration run";
    history->Events = 1000;
    f.doc.LMFHistoryList.push_back(std::move(history));
    // The integration lists run in parallel, and entry 0 of each describes the same integration.
    // One element goes into both lists here and into the five value lists below, so their lengths
    // agree.
    f.doc.IntegrationSpectrum = {0};
    f.doc.IntegrationBFlag = {1};
    for (CDoubleArray* list : {&f.doc.IntegrationValue, &f.doc.IntegrationXFrom, &f.doc.IntegrationXTo,
                               &f.doc.IntegrationYFrom, &f.doc.IntegrationYTo})
        list->Add(1.0);
    f.frame.history.lines = {"show spectra", "spectrum 1"};

    const char* const forms[] = {"seed.qdf", "seed.qdfz", "seed.qdfd"};
    // The loop index is both the place in the forms list and the selector byte. DocumentOpenFuzz
    // takes that byte modulo 4 as its own index, where 0, 1 and 2 are the same three extensions in
    // the same order, so neither list can be reordered alone.
    for (std::uint8_t form = 0; form < 3; ++form) {
        CMemoryStream out;
        CArchive ar(out, CArchive::store, forms[form]);
        f.doc.Serialize(ar);
        Write(folder / (std::string("full-") + std::to_string(form)), Prefixed(form, out.TakeBytes()));
    }
    // A document on which nothing but OnNewDocument has run gives the smallest stored form, again
    // with selector 0 for ".qdf".
    CVarnexDoc empty;
    empty.OnNewDocument();
    CMemoryStream out;
    CArchive ar(out, CArchive::store, "empty.qdf");
    empty.Serialize(ar);
    Write(folder / "empty-0", Prefixed(0, out.TakeBytes()));

    // The older big-endian form, opened by its name.
    OldDocument old;
    old.coordinates = {"x", "y"};
    old.conditions = {{"wx", 1, 0, 10, 3}, {"wy", 2, 1, 1, 0}};
    old.parameters = {{0, 2.5}, {7, -1}};
    OldSpectrum one = OneDimensional("one", 9, 10);
    one.xCoordinate = 0;
    one.condition = 0;
    one.markers = {{0, 2.5, 0}, {3, 7, 1}};
    OldSpectrum two;
    two.title = "two";
    two.type = 2;
    // The second spectrum has 4 by 3 channels, so exactly 12 counts are pushed below, with the
    // values 0 to 11. A change to nx or ny needs the same change to that loop's limit.
    two.ranges[1] = 3, two.ranges[2] = 1, two.ranges[4] = 2, two.ranges[5] = 1;
    two.nx = 4, two.ny = 3, two.xCoordinate = 0, two.yCoordinate = 1;
    for (int i = 0; i < 12; ++i) two.counts.push_back(i);
    old.spectra = {one, two};
    // Selector 3 makes DocumentOpenFuzz open these bytes as "fuzz.dmp"; if they load, the target
    // stores the document again as ".qdf".
    Write(folder / "old-3", Prefixed(3, old.Build()));
}

// ---- array records

void Arrays(const fs::path& folder) {
    // Three shapes are covered: 40 values from -3 to 6.75 in steps of 0.25, a 4 by 3 matrix filled
    // through its flat index, and an array with no elements.
    CDoubleArray plain;
    for (int i = 0; i < 40; ++i) plain.Add(i * 0.25 - 3);
    CDoubleArray matrix(4, 3);
    for (int i = 0; i < 12; ++i) matrix[i] = i;
    CDoubleArray none;
    const char* const names[] = {"", "seed.qdfz", "seed.qdfd"};
    int n = 0;
    // Each array is written under each name both ways, through WriteObject and through its own
    // Serialize, which makes 18 files. The low two bits of the selector hold the name's index and
    // bit 2 marks the WriteObject form, so name 2 written as an object gets 6.
    for (CDoubleArray* a : {&plain, &matrix, &none}) {
        for (std::uint8_t name = 0; name < 3; ++name) {
            for (bool tagged : {false, true}) {
                CMemoryStream out;
                CArchive ar(out, CArchive::store, names[name]);
                if (tagged)
                    ar.WriteObject(a);
                else
                    a->Serialize(ar);
                Write(folder / ("array-" + std::to_string(n++)),
                      Prefixed(static_cast<std::uint8_t>(name | (tagged ? 4 : 0)), out.TakeBytes()));
            }
        }
    }
}

// ---- list-mode files

void ListModeFiles(const fs::path& folder) {
    // Counts files written, not combinations tried: a combination left by one of the continue
    // statements below uses up no number, so the names stay without gaps. Eleven formats with
    // three stamps give at most 33 files.
    int n = 0;
    const std::int32_t formats[] = {LM_UINT8, LM_UINT16, LM_UINT32, LM_FLOAT, LM_DOUBLE, LM_INT24,
                                    LM_UINT64, LM_INT8, LM_INT16, LM_INT32, LM_INT64};
    for (std::int32_t format : formats) {
        for (int stamp : {LMF_TIME_NONE, LMF_TIME_32, LMF_TIME_64}) {
            // Every combination uses this one temporary path and removes the file after reading it
            // back.
            const fs::path file = fs::temp_directory_path() / "varnex-seed.lmf";
            FakeListModeHost host;
            FakeListModeModules modules;
            // Only the 16-bit unsigned format gets a user header and only the 32-bit unsigned one
            // a command history, so most seeds have a plain header and a few carry the optional
            // parts.
            if (format == LM_UINT16) modules.userHeaderToWrite = {1, 2, 3, 4, 5, 6};
            if (format == LM_UINT32) {
                host.options[LMFHeaderOption::IncludeQCMHistory] = 1;
                host.commandHistory = {"show spectra", "startacquisition"};
            }
            host.SetTimeInfoParameter(stamp);
            {
                // The list-mode object lives in its own block, so it is destroyed before the file
                // is opened for reading below.
                CVarnexListMode lm;
                lm.SetOwnerDocument(&host);
                lm.SetModuleEntries(&modules);
                const std::uint64_t values = 3;
                // The layout counts the slots the time stamp takes up in this format on top of the
                // three values, while EventData, the event buffer and WriteLMFEvent are given the
                // three values alone.
                lm.SetRunLayout(format, values + LMFTimeStampSlots(format, stamp));
                lm.EventCount = 4;
                lm.StartTime = 1700000000;
                lm.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
                NewRunRequest request;
                request.Comment = "seed run";
                // The header has to come first and the user header follows it in the file; the
                // short circuit keeps the second from being written when the first fails.
                if (lm.WriteLMFHeader(file.string(), request) != 1 || !lm.WriteDAqUserHeader()) continue;
                lm.RunPrepared = 1;
                lm.EventData.SetSize(static_cast<int>(values));
                if (lm.AllocateEventBuffer(static_cast<std::int64_t>(values)) != LMF_BUFFER_READY) continue;
                CArchive* ar = lm.OpenRunArchive();
                if (!ar) continue;
                // Writes as many events as EventCount announced above, with stamps 1000 to 1003.
                // The last one holds the values 3, 2 and 103, since 3 * 3 % 7 is 2. The host's
                // counter goes up with each event and ends at 4 as well.
                for (int k = 0; k < 4; ++k) {
                    const double v[3] = {static_cast<double>(k), static_cast<double>(k * 3 % 7), 100.0 + k};
                    WriteLMFEvent(*ar, format, stamp, static_cast<std::uint64_t>(1000 + k), v, 3);
                    ++host.eventCounter;
                }
                lm.EndRunOnClose();
            }
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The first byte: the time stamp the reader is told (the same), and
            // four coordinates.
            Write(folder / ("lmf-" + std::to_string(n++)), Prefixed(static_cast<std::uint8_t>(stamp | (3 << 2)), bytes));
            fs::remove(file);
        }
    }
}

// The block reader's inputs: three selector bytes (format, stamp width and
// value count, start offset), then the file. Bare records of every format
// and stamp width read from 0 and from inside the first record, and the
// list-mode files above, whose records follow their headers.
void BlockReaderInputs(const fs::path& folder) {
    int n = 0;
    const std::size_t stampIndex[] = {0, 1, 2};
    for (std::int32_t format = kLMFFirstStandardFormat; format <= kLMFLastStandardFormat; ++format)
        for (std::size_t stamp : stampIndex) {
            // Builds 300 records without any header. The third value runs from -5 to 294, so it
            // goes below zero and above what eight bits can hold; the stamps run from 7000 to
            // 7299.
            Bytes records;
            for (int k = 0; k < 300; ++k) {
                const double v[3] = {static_cast<double>(k % 17), static_cast<double>(k * 3 % 250), -5.0 + k};
                AppendLMFEvent(records, format, static_cast<std::int32_t>(stamp), 7000u + k, v, 3);
            }
            for (std::uint8_t start : {0, 5}) {
                // The format is stored as its distance from the first standard format. The second
                // byte has the stamp width in its low two bits and a 2 above them for these
                // three-value records, so stamp 1 gives 9.
                Bytes input = {static_cast<std::uint8_t>(format - kLMFFirstStandardFormat),
                               static_cast<std::uint8_t>(stamp | (2 << 2)), start};
                input.insert(input.end(), records.begin(), records.end());
                Write(folder / ("records-" + std::to_string(n++)), input);
            }
        }
    const fs::path files = fs::temp_directory_path() / "varnex-seed-lmf";
    fs::create_directories(files);
    ListModeFiles(files);
    // The order of a directory walk is unspecified, so a number given here need not match the one
    // ListModeFiles gave the same file.
    for (const auto& entry : fs::directory_iterator(files)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Guards both bytes[0] and begin() + 1 below, which need at least one byte.
        if (bytes.empty()) continue;
        // The first byte ListModeFiles wrote already has the stamp in its low two bits and 3 above
        // them, so it serves unchanged as the second selector; stamp 1 gives 13. The format
        // selector is the 16-bit unsigned one for every file, whatever its records hold.
        Bytes input = {static_cast<std::uint8_t>(LM_UINT16 - kLMFFirstStandardFormat), bytes[0], 0};
        // Leaves out that first byte, so the list-mode file itself starts right after the three
        // selectors.
        input.insert(input.end(), bytes.begin() + 1, bytes.end());
        Write(folder / ("lmf-" + std::to_string(n++)), input);
    }
    // Clears the temporary folder, so that the directory walk of a later run does not pick up
    // files from this one.
    fs::remove_all(files);
}

// ---- command lines and math programs

void CommandLines(const fs::path& folder) {
    // The lines build on the set-up in CommandLineFuzz: names such as x, wx and both, and the
    // spectra 0 and 1, come from there. That target reads no selector byte, so the text is stored
    // bare. The entry with a line break gives two commands in one input.
    const char* const lines[] = {
        "COORDINATE z",
        "CONDITION x,2,3,w2",
        "CONDITION wx,or,wy,either",
        "DEFINE1DIMENSIONALSPECTRUM 0,10,0.5,y,y axis,none,wy,four",
        "DEFINE2DIMENSIONALSPECTRUM 0,5,1,x,,0,5,1,y,,none,both,five",
        "PARAMETER 4,1e3",
        "ADDCONSTANT 0,5",
        "MULTIPLYCONSTANT 1,2",
        "DIVIDECONSTANT 0,0",
        "ADDSPECTRUM 0,0",
        "SUBTRACTSPECTRUM 1,1",
        "CLEARSPECTRUM 0",
        "ZEROSPECTRUM 1",
        "SETCHANNELTOVALUE 0,5,3",
        "SETSPECTRUMTITLE 0,renamed",
        "SETAXISTEXT 0,x,energy",
        "SHIFTSPECTRUM 0,2",
        "EXPANDSPECTRUM 0,2",
        "PROJECTSPECTRUM 1,x",
        "MEANSMOOTH 0,3",
        "GAUSSSMOOTH 0,2",
        "BINOMIALSMOOTH 0,1",
        "INTEGRATESPECTRUM 0,1,20",
        "FITSPECTRUM 0,gauss,10,30",
        "CURSOR 0,1,5",
        "MARKER 0,1,5",
        "XMIN 0,10",
        "XMAX 0,90",
        "GRID 0,1",
        "MODE 0,1",
        "VIEWSPECTRUM 1",
        "NEXTSPECTRUM",
        "SHOW coordinates",
        "REMOVE condition,1",
        "DELETE spectrum,0",
        "try DEFINE1DIMENSIONALSPECTRUM 10,0,1,x,,none,always,bad",
        "WEIGHPARAMETERSET ws2,1",
        "COORDINATESET xs,x,y\nSHOW coordinatesets",
        "DISTORTIONFLAG 4",
        "DEFINEEXPERIMENT beam,caption",
    };
    int n = 0;
    for (const char* line : lines) WriteText(folder / ("line-" + std::to_string(n++)), line);
}

void MathPrograms(const fs::path& folder) {
    // Each line break separates two lines that MathProgramFuzz adds to the parser one by one, so
    // the comment and the conditional block spread over lines arrive in pieces. The target takes
    // at most 64 lines and reads no selector byte.
    const char* const programs[] = {
        "p1=p2+3\np1+=2*p3",
        "x=-y\ny=2*-5\nz=sin(p2+1)",
        "if(p2>1)\np1=1\n}\nif(x)p3=pow(2,3)",
        "a:\np1=p1+1\nif(p1<5)goto a",
        "fill_hist_1d(3,x)\nfill_hist_1d(p4,x,2)\nfill_hist_2d(energy,x,y,0.5)",
        "varnex_command(define1 x,1000,0,100)",
        "/* note\nstill a note */ p1=atan2(y,x)\n// comment\np2=mod(p1,3)&&(p3||p4)",
        "p5=sqrt(abs(x))*log10(1+fabs(y))/exp(-z)\np6=(p1==p2)+(p1!=p2)-(p1>=p2)*(p1<=p2)",
        "time=2*time-5\np7=2.5e-3+int(rnd(10))",
        "p1=((((p2+p3)*p4)-p5)/p6)",
    };
    int n = 0;
    for (const char* program : programs) WriteText(folder / ("program-" + std::to_string(n++)), program);
}

// ---- exchanged spectra: text in each form, records of each kind

void ExchangedSpectra(const fs::path& folder) {
    auto one = ExchangeSpectrum1D(0.0, 15.0, 1.0);
    auto two = ExchangeSpectrum2D(0.0, 3.0, 1.0, 0.0, 2.0, 1.0);
    // Counts in halves make the decimal sign show in the text: channel 3 holds 1.5, which is
    // written differently with a decimal comma. The range 0 to 15 with bin 1 matches the 16
    // channels set here.
    for (int i = 0; i < 16; ++i) one->SetBin1D(i, i * 0.5);
    two->SetBin2D(1.0, 1.0, 3.0);
    int n = 0;
    // The first byte as SpectrumExchangeFuzz reads it: bit 6 a record, else
    // bit 0 two-dimensional, bit 1 import, bits 2-4 the delimiter, bit 5 the
    // decimal comma.
    for (std::uint8_t delimiter : {0, 1, 2, 4}) {
        // The positions must match the start of kDelimiters in SpectrumExchangeFuzz, because the
        // selector carries the index and not the character. Index 3, the space, keeps its place
        // here although the loop skips it.
        const char* const names[] = {",", ";", "\t", " ", "%"};
        for (bool comma : {false, true}) {
            const DelimitedFormat format{names[delimiter], !comma};
            for (std::uint8_t kind : {0, 1, 2, 3}) {
                const CVarnexDocSpectrum& s = (kind & 1) ? *two : *one;
                const std::string text = SpectrumToDelimitedText(s, format);
                // For example, the tab (2) with a decimal comma and kind 3 gives 3 | 8 | 0x20,
                // which is 0x2B. Kinds 0 and 2 share the same text and differ only in the import
                // bit, as do 1 and 3.
                const std::uint8_t first = static_cast<std::uint8_t>((kind & 1) | (kind & 2) | (delimiter << 2) |
                                                                     (comma ? 0x20 : 0));
                Write(folder / ("text-" + std::to_string(n++)), Prefixed(first, Bytes(text.begin(), text.end())));
            }
        }
    }
    // Selector 2 means an imported one-dimensional text with commas between fields and a decimal
    // point. It is built apart from the text because a hexadecimal escape takes in every hex digit
    // after it, so "\x02" directly followed by 1 would become another character. The two lines end
    // differently, in LF and in CRLF.
    WriteText(folder / "numbered", std::string(1, '\x02') + "1,2,0,5\n3,4,1,6\r\n");
    Write(folder / "record-1d", Prefixed(0x40, StoreSpectrumClipboardRecord(*one, "X", "")));
    Write(folder / "record-2d", Prefixed(0x40, StoreSpectrumClipboardRecord(*two, "X", "Y")));
}

// ---- frames a peer sends to the program's socket

void RemoteFrames(const fs::path& folder) {
    // The command's length of 21 is given explicitly to keep the zero byte at its end; built from
    // the literal alone, the string would stop after 20 characters.
    const RemoteFrame frames[] = {
        {IPC_QUERY_WINDOW, 0, ""},
        {IPC_QUERY_RUN_STATE, 0, ""},
        {IPC_QUERY_RUN_MODE, 0, ""},
        {IPC_QUERY_COMMAND_STATE, 0, ""},
        {IPC_EXECUTE_COMMAND, 0, std::string("PARAMETER 3,7 ; gain\0", 21)},
        {IPC_RUN_STATE, 3, ""},
    };
    int n = 0;
    std::string all;
    for (const RemoteFrame& f : frames) {
        const std::string bytes = EncodeRemoteFrame(f);
        all += bytes;
        WriteText(folder / ("frame-" + std::to_string(n++)), bytes);
    }
    // All frames in a row make the target's loop read several from one stream and check each at
    // the offset where the one before it ended.
    WriteText(folder / "frames-all", all);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);  // the fixtures change the working folder
    // The target name is also the folder name under the root, and each function writes into its
    // own folder only.
    const struct {
        const char* target;
        void (*write)(const fs::path&);
    } corpora[] = {{"DocumentOpenFuzz", Documents},   {"ArrayRecordFuzz", Arrays},
                   {"ListModeFileFuzz", ListModeFiles}, {"CommandLineFuzz", CommandLines},
                   {"MathProgramFuzz", MathPrograms},   {"BlockReaderFuzz", BlockReaderInputs},
                   {"SpectrumExchangeFuzz", ExchangedSpectra}, {"RemoteFrameFuzz", RemoteFrames}};
    for (const auto& c : corpora) {
        fs::create_directories(root / c.target);
        c.write(root / c.target);
        std::size_t files = 0;
        // Counts every regular file in the folder, including those left by earlier runs;
        // is_regular_file adds 0 or 1.
        for (const auto& entry : fs::directory_iterator(root / c.target)) files += entry.is_regular_file();
        std::printf("%s: %zu seeds\n", c.target, files);
        // An empty corpus ends the program with 1 at once, so the targets after it in the table
        // are not written. A wrong argument count returns 2.
        if (files == 0) return 1;
    }
    return 0;
}
