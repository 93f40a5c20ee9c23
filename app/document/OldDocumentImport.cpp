/*
 * Rebuilds a document from the older big-endian binary form. OldDocumentReader passes through the
 * archive once, in the fixed order header, coordinates, conditions, parameters, spectra, so bytes
 * that are not wanted must still be read or skipped to keep the position. Coordinates and
 * conditions are kept in file order because later records refer to them by place; those places
 * become names for the condition command and the define routines, and coordinate indexes are then
 * set back to the file's places. A different version word returns false, while damaged content
 * throws CArchiveException and leaves what was already added in the document.
 */
#include "app/document/OldDocumentImport.h"

#include "app/commands/ConditionCommand.h"
#include "app/document/DocumentSpectrumHost.h"
#include "engine/records/VarnexCursor.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include "platform/Archive.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "utilities/Conversions.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Goes by the extension alone, in either letter case; the content is judged later by the version
// word in Run.
bool IsOldDocumentFileName(const std::string& path) { return ToUpperAscii(GetFileExtension(path)) == ".DMP"; }

namespace {

// Layout of the older form.
constexpr std::size_t kHeaderSize = 134;
// Counted from the start of the 134-byte header, so the version word is bytes 48 and 49.
constexpr std::size_t kVersionOffset = 48;
constexpr std::size_t kUnusedAfterHeader = 1065;
constexpr std::size_t kNameSize = 16;
constexpr std::size_t kTitleSize = 32;
constexpr int kParameterCount = 200;
constexpr std::size_t kUnusedAfterParameters = 400;
constexpr int kMarkerCount = 25;
// The sum of what ReadSpectrum takes before the counts: 32 title, 2 type, 12 ranges, 10 sizes and
// references, 2 skipped, 2 flag, 48 doubles, 32 skipped, 400 markers, 400 skipped, 50 marker
// flags. A change to those reads must change this number too.
constexpr std::size_t kSpectrumHeadSize = 990;

[[noreturn]] void Damaged(const std::string& what) {
    throw CArchiveException(CArchiveException::generic, "older document: " + what);
}

// Big-endian reads.
class BigEndianReader {
public:
    explicit BigEndianReader(CArchive& ar) : m_ar(ar) {}

    void Bytes(void* out, std::size_t n) { m_ar.Read(out, n); }
    // Asks for the whole length first, then reads in pieces of at most 1024 bytes: 2500 bytes go
    // as 1024, 1024 and 452.
    void Skip(std::size_t n) {
        m_ar.EnsureAvailable(n, 1);
        char buffer[1024];
        while (n > 0) {
            const std::size_t piece = n < sizeof buffer ? n : sizeof buffer;
            m_ar.Read(buffer, piece);
            n -= piece;
        }
    }
    // The raw bytes are converted in place after the read, so 0x12 0x34 in the file gives 0x1234.
    std::uint16_t U16() {
        std::uint16_t v;
        Bytes(&v, 2);
        IntLegacy(&v);
        return v;
    }
    // Keeps the bit pattern: 0xFFFF becomes -1, which spectrum records use for "no coordinate" and
    // "no condition".
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() {
        std::uint32_t v;
        Bytes(&v, 4);
        LongLegacy(&v);
        return static_cast<std::int32_t>(v);
    }
    double F64() {
        double v;
        Bytes(&v, 8);
        DoubleLegacy(&v);
        return v;
    }
    // Text padded with zero bytes; a text that fills its field has no end
    // mark.
    std::string Text(std::size_t size) {
        std::vector<char> field(size);
        Bytes(field.data(), size);
        std::size_t n = 0;
        while (n < size && field[n] != '\0') ++n;
        return std::string(field.data(), n);
    }
    // Throws a clear error unless count records of size bytes follow.
    void Expect(std::uint64_t count, std::uint64_t size, const char* what) {
        // Divides instead of multiplying, so a large count cannot overflow: 100 bytes left hold 3
        // records of 26 bytes, and a count of 4 throws.
        if (size != 0 && count > m_ar.BytesLeft() / size)
            Damaged(FormatString("the file ends inside its %s", what));
    }

private:
    CArchive& m_ar;
};

// One condition as the file holds it, 26 bytes: 16 for the name, three 16-bit words and the 32-bit
// hits. Kind decides what A and B mean: from 0 up it is a coordinate's place and A and B are the
// window's numbers; for the negative kinds that Define knows, A and B are places of earlier
// conditions, and -3 uses A only.
struct OldCondition {
    std::string Name;
    std::int16_t Kind = 0;
    std::int16_t A = 0;
    std::int16_t B = 0;
    std::int32_t Hits = 0;
};

class OldDocumentReader {
public:
    OldDocumentReader(CVarnexDoc& doc, CArchive& ar) : m_doc(doc), m_in(ar) {}

    bool Run() {
        unsigned char header[kHeaderSize];
        m_in.Bytes(header, sizeof header);
        std::uint16_t version;
        std::memcpy(&version, header + kVersionOffset, 2);
        IntLegacy(&version);
        // Tested before anything is created, so a false return leaves the document as it was.
        if (version != kOldDocumentVersionWord) return false;
        // With the header this makes 134 + 1065 + 4 = 1203 bytes before the coordinate count.
        m_in.Skip(kUnusedAfterHeader + 4);
        ReadCoordinates();
        ReadConditions();
        ReadParameters();
        m_in.Skip(kUnusedAfterParameters);
        ReadSpectra();
        return true;
    }

private:
    void ReadCoordinates() {
        const std::uint16_t n = m_in.U16();
        m_in.Expect(n, kNameSize, "coordinate names");
        for (std::uint16_t i = 0; i < n; ++i) {
            std::string name = m_in.Text(kNameSize);
            CVarnexDocCoordinate* c = m_doc.CreateCoordinate();
            // Equal names still get an entry of their own, so document index and file place agree.
            // This needs a document without coordinates at the start; the indexes set in Define
            // and ReadSpectrum rely on it.
            c->Index = i;
            c->Name = name;
            m_coordinates.push_back(std::move(name));
        }
    }

    const std::string& CoordinateName(int index, const std::string& user) const {
        // The text in user names the referring record for the error message only.
        if (index < 0 || static_cast<std::size_t>(index) >= m_coordinates.size())
            Damaged(FormatString("%s names coordinate %d of %d", user.c_str(), index,
                                 static_cast<int>(m_coordinates.size())));
        return m_coordinates[static_cast<std::size_t>(index)];
    }

    // Conditions are referred to by their place in the file. A condition that
    // CONDITION merges into an older one of the same name, or refuses, has no
    // place of its own in the document, so operands and gates go by the
    // file's names, never by the document's positions.
    const std::string& ConditionName(int fileIndex, const std::string& user) const {
        // fileIndex counts from 0, while the message shows the place counted from 1.
        if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= m_conditions.size())
            Damaged(FormatString("%s names condition %d of %d", user.c_str(), fileIndex + 1,
                                 static_cast<int>(m_conditions.size())));
        return m_conditions[static_cast<std::size_t>(fileIndex)].Name;
    }

    void ReadConditions() {
        const std::uint16_t n = m_in.U16();
        m_in.Expect(n, 26, "conditions");
        for (std::uint16_t i = 0; i < n; ++i) {
            OldCondition c;
            c.Name = m_in.Text(kNameSize);
            c.Kind = m_in.I16();
            c.A = m_in.I16();
            c.B = m_in.I16();
            c.Hits = m_in.I32();
            // Stored before Define, so the entry holds its place even when nothing gets defined.
            // An operand that names a place after this one is beyond the list and throws.
            m_conditions.push_back(c);
            Define(c);
        }
    }

    // Turns the entry into the tokens of a CONDITION line and runs it. Kind -1 with A = 0 and B =
    // 2 gives CONDITION, the first name, "and", the third name and the entry's own name. Whatever
    // the command made or merged into then receives the stored hits.
    void Define(const OldCondition& c) {
        const std::string user = "condition \"" + c.Name + "\"";
        std::vector<std::string> tokens{"CONDITION"};
        if (c.Kind >= 0) {
            tokens.push_back(CoordinateName(c.Kind, user));
            tokens.push_back(FormatString("%d", c.A));
            tokens.push_back(FormatString("%d", c.B));
        } else if (c.Kind == -1 || c.Kind == -2 || c.Kind == -4) {
            tokens.push_back(ConditionName(c.A, user));
            tokens.push_back(c.Kind == -1 ? "and" : c.Kind == -2 ? "or" : "xor");
            tokens.push_back(ConditionName(c.B, user));
        } else if (c.Kind == -3) {
            tokens.push_back("not");
            tokens.push_back(ConditionName(c.A, user));
        } else {
            // No reading is known for other kinds: the entry keeps its place
            // (later ones still refer by place) and defines nothing.
            return;
        }
        tokens.push_back(c.Name);
        // Growth of the list is how the outcome is learned: if it grew, the last element is the
        // new condition.
        const std::size_t before = m_doc.Conditions.size();
        // The count passed leaves out the command word: a window has five tokens and passes 4.
        ConditionCommand(tokens.data(), static_cast<int>(tokens.size()) - 1, &m_doc);
        CVarnexDocCondition* defined = nullptr;
        if (m_doc.Conditions.size() > before) {
            defined = m_doc.Conditions.back().get();
        } else if (c.Kind >= 0) {
            // A window merged into an older window of the same name.
            const std::int32_t index = m_doc.FindCondition(c.Name);
            // The result of the lookup may be no position at all, so it is checked against both
            // ends before it is used as an index.
            if (index >= 0 && index != kNoObjectIndex && static_cast<std::size_t>(index) < m_doc.Conditions.size()) {
                CVarnexDocCondition* older = m_doc.Conditions[static_cast<std::size_t>(index)].get();
                if (older && older->Type == CVarnexDocCondition::kWindow) defined = older;
            }
        }
        if (!defined) return;
        // The file's signed value is taken as unsigned bits, so hits above 2147483647 come through
        // whole.
        defined->Hits = static_cast<std::uint32_t>(c.Hits);
        // The command found the coordinate by its name, which picks the last
        // of equal names; the file means the one at its place (coordinates
        // keep their file places in the document).
        if (c.Kind >= 0 && defined->Type == CVarnexDocCondition::kWindow) defined->Coordinate = c.Kind;
    }

    void ReadParameters() {
        m_in.Expect(kParameterCount, 8, "parameters");
        for (int i = 0; i < kParameterCount; ++i) {
            const double v = m_in.F64();
            // An entry of positive infinity leaves its parameter unset; other values, negative
            // infinity included, are stored under the same index.
            if (!(std::isinf(v) && v > 0)) m_doc.Parameters.SetParameter(i, v, "");
        }
    }

    void ReadSpectra() {
        const std::uint16_t n = m_in.U16();
        // Covers the heads only; the counts vary in size and are checked for one spectrum at a
        // time.
        m_in.Expect(n, kSpectrumHeadSize, "spectra");
        for (std::uint16_t i = 0; i < n; ++i) ReadSpectrum(i);
    }

    // Reads the whole head before judging it, so the archive stands at the first count when the
    // spectrum is created. From there the counts must be consumed on both ways out, defined or
    // refused, or the next head would start in the wrong place.
    void ReadSpectrum(int place) {
        const std::string title = m_in.Text(kTitleSize);
        const std::int16_t type = m_in.I16();
        double ranges[6];
        for (double& r : ranges) r = m_in.I16();
        const std::int16_t nx = m_in.I16();
        const std::int16_t ny = m_in.I16();
        const std::int16_t xCoordinate = m_in.I16();
        const std::int16_t yCoordinate = m_in.I16();
        const std::int16_t condition = m_in.I16();
        m_in.Skip(2);
        const std::int16_t useDoubles = m_in.I16();
        double doubles[6];
        for (double& d : doubles) d = m_in.F64();
        // The doubles are read in either case to keep the position; a nonzero flag lets them
        // replace all six 16-bit ranges.
        if (useDoubles != 0)
            for (int k = 0; k < 6; ++k) ranges[k] = doubles[k];
        m_in.Skip(32);
        double markerX[kMarkerCount], markerY[kMarkerCount];
        for (double& x : markerX) x = m_in.F64();
        for (double& y : markerY) y = m_in.F64();
        m_in.Skip(400);
        std::int16_t markerFlags[kMarkerCount];
        for (std::int16_t& f : markerFlags) f = m_in.I16();

        const std::string user = FormatString("spectrum %d \"%s\"", place, title.c_str());
        if (type != SPECTRUM_1D && type != SPECTRUM_2D)
            Damaged(FormatString("%s has the unknown type %d", user.c_str(), type));
        if (nx < 1 || (type == SPECTRUM_2D && ny < 1))
            Damaged(FormatString("%s has %d x %d channels", user.c_str(), nx, ny));
        // Up to 32767 x 32767 = 1073676289 counts of 8 bytes each, hence the 64-bit arithmetic.
        // For a 1D spectrum ny is ignored, whatever it holds.
        const std::int64_t storedCounts = type == SPECTRUM_1D ? nx : static_cast<std::int64_t>(nx) * ny;
        m_in.Expect(static_cast<std::uint64_t>(storedCounts), 8, "spectrum counts");

        const std::string xName = xCoordinate == -1 ? "NONE" : CoordinateName(xCoordinate, user);
        // Gates count from 1, unlike the operands of conditions: 3 means m_conditions[2]. A 0
        // becomes -1 here and is refused as damaged.
        const std::string conditionName = condition == -1 ? "ALWAYS" : ConditionName(condition - 1, user);
        CVarnexDocSpectrum* spectrum = m_doc.CreateSpectrum();
        // Taken from the document's list and not from place, because a refused spectrum is removed
        // again: if place 1 is refused, place 2 gets number 1 in a document that began empty.
        const std::int32_t number = static_cast<std::int32_t>(m_doc.Spectra.size()) - 1;
        bool defined;
        if (type == SPECTRUM_1D) {
            defined = DefineSpectrum1D(m_doc, spectrum, number, ranges[0], ranges[1], ranges[2], xName, conditionName,
                                       title, false, false, "", "none");
        } else {
            const std::string yName = yCoordinate == -1 ? "NONE" : CoordinateName(yCoordinate, user);
            defined = DefineSpectrum2D(m_doc, spectrum, number, ranges[0], ranges[1], ranges[2], ranges[3],
                                       ranges[4], ranges[5], xName, yName, conditionName, title, "", false, "", "",
                                       "none");
        }
        if (!defined) {
            m_doc.RemoveSpectrum(spectrum);  // deletes it; its counts are passed over
            m_in.Skip(static_cast<std::size_t>(storedCounts) * 8);
            return;
        }
        // As for conditions: the coordinate at the file's place, even when a
        // later coordinate has the same name.
        if (xCoordinate != -1) spectrum->CoordinateX = xCoordinate;
        if (type == SPECTRUM_2D && yCoordinate != -1) spectrum->CoordinateY = yCoordinate;
        ReadCounts(*spectrum, type, nx, ny);
        for (int k = 0; k < kMarkerCount; ++k) {
            // Only a flag of exactly 1 makes a cursor. Numbers follow the cursors made, not the
            // marker slots: flags at slots 0 and 4 give cursors 1 and 2.
            if (markerFlags[k] != 1) continue;
            auto* cursor = new CVarnexCursor;
            spectrum->Cursors.push_back(cursor);
            cursor->Number = static_cast<std::int32_t>(spectrum->Cursors.size());
            cursor->Kind = type == SPECTRUM_1D ? kCursorKindOrthogonal1D : kCursorKindOrthogonal2D;
            cursor->Values.Add(markerX[k]);
            if (type == SPECTRUM_2D) cursor->Values.Add(markerY[k]);
        }
    }

    // Counts beyond the defined channels are read and dropped; channels the
    // file does not reach stay 0.
    void ReadCounts(CVarnexDocSpectrum& s, int type, int nx, int ny) {
        // Held until all counts are in, and released by the guard's destructor if a read throws.
        const CVarnexDoc::LockGuard guard = m_doc.Lock();
        if (type == SPECTRUM_1D) {
            for (int x = 0; x < nx; ++x) {
                const double v = m_in.F64();
                if (x < s.Counts.GetSize()) s.Counts.SetAt(x, v);
            }
            return;
        }
        const int sx = s.Counts.GetSizeX(), sy = s.Counts.GetSizeY();
        // The file stores row after row with x running fastest: with nx = 100, channel (3, 2) is
        // count 2 * 100 + 3 = 203.
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const double v = m_in.F64();
                if (x < sx && y < sy) s.Counts.SetAtMatrix(x, y, v);
            }
    }

    CVarnexDoc& m_doc;
    BigEndianReader m_in;
    std::vector<std::string> m_coordinates;
    std::vector<OldCondition> m_conditions;
};

}  // namespace

// doc must not be null, and ar must stand at the start of the header. The reader and its name
// lists last for this call only.
bool ImportOldDocument(CVarnexDoc* doc, CArchive& ar) { return OldDocumentReader(*doc, ar).Run(); }
