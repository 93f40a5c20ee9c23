#include "utilities/DoubleArray.h"

#include <algorithm>
#include <utility>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/Prompt.h"
#include "utilities/Compression.h"

VARNEX_IMPLEMENT_SERIAL(CDoubleArray, CObject, 1)

namespace {

constexpr char kWrongVersionText[] = "This is a wrong version\nof CDoubleArray class.";
constexpr char kMemoryErrorText[] = "Memory allocation error!\n";

// Deflate cannot expand data by more than about 1032:1 (a 258-byte match
// in two bits); a block that claims more output than that, plus room for
// stream headers, cannot be a whole record and is refused before the values
// are allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kInflateSlack = 1024;

// A block of n zeroed values; null for none.
double* NewZeroed(std::int64_t n) {
    if (n <= 0) return nullptr;
    return new double[static_cast<std::size_t>(n)]();
}

// nx * ny as a value count; products past the int range are refused like a
// failed allocation.
int MatrixCount(int nx, int ny) {
    const std::int64_t n = static_cast<std::int64_t>(nx) * ny;
    if (n < 0 || n > INT_MAX) throw std::bad_alloc();
    return static_cast<int>(n);
}

// A value block that cannot be read; the loader turns it into the message
// box and the Error flag.
struct ValueBlockFailure {};

// What an empty array compresses (no byte of it is read).
const std::uint8_t kNoValues = 0;

// Both compression objects or neither: when either cannot be made, records
// are stored raw and compressed records cannot be read.
bool CreateCompressionObjects(std::unique_ptr<CCompressObject>& compress, std::unique_ptr<CDeflateObject>& deflate) {
    try {
        compress = std::make_unique<CCompressObject>();
        deflate = std::make_unique<CDeflateObject>();
        return true;
    } catch (...) {
        compress.reset();
        deflate.reset();
        return false;
    }
}

}  // namespace

CDoubleArray::CDoubleArray() = default;

CDoubleArray::CDoubleArray(int n) { SetSize(n, -1); }

CDoubleArray::CDoubleArray(int nx, int ny) {
    SetSize(MatrixCount(nx, ny), -1);
    SizeX = nx;
    SizeY = ny;
}

CDoubleArray::CDoubleArray(const CDoubleArray& other) : CObject() { CDoubleArray::operator=(other); }

CDoubleArray::~CDoubleArray() { delete[] Data; }

// ---------------------------------------------------------------- sizes ---

void CDoubleArray::SetSize(int n, int growBy) {
    if (growBy != -1) GrowBy = growBy;
    if (n <= 0) {
        delete[] Data;
        Data = nullptr;
        Size = MaxSize = 0;
    } else if (Data == nullptr) {
        Data = NewZeroed(n);
        MaxSize = n;
    } else if (n <= MaxSize) {
        if (n > Size) std::fill(Data + Size, Data + n, 0.0);
    } else {
        int step = GrowBy;
        if (step == 0) step = std::clamp(Size / 8, 4, 1024);
        const std::int64_t grown = static_cast<std::int64_t>(MaxSize) + step;
        const int capacity = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(n, grown), INT_MAX));
        double* block = new double[static_cast<std::size_t>(capacity)];
        std::copy(Data, Data + Size, block);
        std::fill(block + Size, block + capacity, 0.0);
        delete[] Data;
        Data = block;
        MaxSize = capacity;
    }
    Size = std::max(n, 0);
    SizeX = Size;
    SizeY = 0;
}

void CDoubleArray::SetMatixSize(int nx, int ny, int growBy) {
    SetSize(MatrixCount(nx, ny), growBy);
    SizeX = nx;
    SizeY = ny;
}

bool CDoubleArray::ExpandTo(int n) {
    if (n != Size) SetSize(n, -1);
    return true;
}

bool CDoubleArray::ExpandTo(int nx, int ny) {
    if (nx == SizeX && ny == SizeY) return true;
    const int n = MatrixCount(nx, ny);
    double* block = NewZeroed(n);
    const int rows = std::min(SizeY, ny), cols = std::min(SizeX, nx);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            block[static_cast<std::int64_t>(nx) * y + x] = Data[static_cast<std::int64_t>(SizeX) * y + x];
    delete[] Data;
    Data = block;
    Size = MaxSize = n;
    SizeX = nx;
    SizeY = ny;
    return true;
}

bool CDoubleArray::RelayPlainAsMatrix(int storedX, int storedY, int nx, int ny) {
    const int n = MatrixCount(nx, ny);
    double* block = NewZeroed(n);
    const std::int64_t stored = std::min<std::int64_t>(Size, static_cast<std::int64_t>(std::max(storedX, 0)) *
                                                                 std::max(storedY, 0));
    const int rows = std::min(storedY, ny), cols = std::min(storedX, nx);
    for (int y = 0; y < rows; ++y) {
        const std::int64_t from = static_cast<std::int64_t>(storedX) * y;
        if (from >= stored) break;
        const int take = static_cast<int>(std::min<std::int64_t>(cols, stored - from));
        for (int x = 0; x < take; ++x) block[static_cast<std::int64_t>(nx) * y + x] = Data[from + x];
    }
    delete[] Data;
    Data = block;
    Size = MaxSize = n;
    SizeX = nx;
    SizeY = ny;
    return true;
}

int CDoubleArray::Add(double v) {
    const int index = Size;
    SetSize(Size + 1, -1);
    Data[index] = v;
    return index;
}

void CDoubleArray::SetAtGrow(int i, double v) {
    if (i >= Size) SetSize(i + 1, -1);
    Data[i] = v;
}

void CDoubleArray::InsertAt(int i, double v, int count) {
    if (count < 0) return;
    if (i < Size) {
        const int oldSize = Size;
        SetSize(Size + count, -1);
        std::memmove(Data + i + count, Data + i, static_cast<std::size_t>(oldSize - i) * sizeof(double));
        std::fill(Data + i, Data + i + count, 0.0);
    } else {
        SetSize(i + count, -1);
    }
    std::fill(Data + i, Data + i + count, v);
}

void CDoubleArray::InsertAt(int i, const CDoubleArray* other) {
    if (other == nullptr || other->Size <= 0) return;
    InsertAt(i, other->Data[0], other->Size);
    std::copy(other->Data, other->Data + other->Size, Data + i);
}

void CDoubleArray::RemoveAt(int i, int count) {
    if (count > 0) {
        const int behind = Size - (i + count);
        if (behind > 0) std::memmove(Data + i, Data + i + count, static_cast<std::size_t>(behind) * sizeof(double));
        Size -= count;
    }
    SizeX = Size;
    SizeY = 0;
}

void CDoubleArray::RemoveAll() {
    Size = 0;
    SizeX = 0;
    SizeY = 0;
    FreeExtra();
}

void CDoubleArray::FreeExtra() {
    if (MaxSize != Size) {
        double* block = NewZeroed(Size);
        if (block) std::copy(Data, Data + Size, block);
        delete[] Data;
        Data = block;
        MaxSize = Size;
    }
    SizeX = Size;
    SizeY = 0;
}

void CDoubleArray::Empty() {
    if (Data) std::fill(Data, Data + Size, 0.0);
}

// -------------------------------------------------------------- copying ---

void CDoubleArray::AssignCopy(int n, const double* src) {
    // Every value is written over, so a block too small is replaced by one
    // of n values that is not zeroed first (spectra of millions of counts
    // are copied while other threads wait for them).
    if (n > MaxSize) {
        double* block = new double[static_cast<std::size_t>(n)];
        delete[] Data;
        Data = block;
        MaxSize = n;
    }
    if (n > 0) std::memmove(Data, src, static_cast<std::size_t>(n) * sizeof(double));
    Size = std::max(n, 0);
}

const CDoubleArray& CDoubleArray::operator=(const CDoubleArray& other) {
    if (&other == this) return *this;
    AssignCopy(other.Size, other.Data);
    SizeX = other.SizeX;
    SizeY = other.SizeY;
    return *this;
}

void CDoubleArray::Swap(CDoubleArray& other) noexcept {
    std::swap(Data, other.Data);
    std::swap(Error, other.Error);
    std::swap(Version, other.Version);
    std::swap(Size, other.Size);
    std::swap(MaxSize, other.MaxSize);
    std::swap(GrowBy, other.GrowBy);
    std::swap(SizeX, other.SizeX);
    std::swap(SizeY, other.SizeY);
    std::swap(CompressionMode, other.CompressionMode);
    std::swap(LastLoadFailure, other.LastLoadFailure);
}

// -------------------------------------------------------------- archive ---

int CDoubleArray::CompressionModeForFileName(const std::string& fileName) {
    if (fileName.empty()) return 0;
    char last = fileName.back();
    if (last >= 'A' && last <= 'Z') last = static_cast<char>(last - 'A' + 'a');
    if (last == 'z') return 1;
    if (last == 'd') return 2;
    return 0;
}

void CDoubleArray::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CDoubleArray::Store(CArchive& ar) { StorePrepared(ar, PrepareValueBlock(CompressionModeForFileName(ar.GetFileName()))); }

CDoubleArray::PreparedBlock CDoubleArray::PrepareValueBlock(int compressionMode) const {
    PreparedBlock block;
    if (compressionMode != 1 && compressionMode != 2) return block;
    const std::size_t valueBytes = static_cast<std::size_t>(std::max(Size, 0)) * sizeof(double);
    try {
        // Both objects or neither, as loading needs them: without them the
        // values are stored raw.
        std::unique_ptr<CCompressObject> compress;
        std::unique_ptr<CDeflateObject> deflate;
        if (!CreateCompressionObjects(compress, deflate)) return block;
        block.Bytes = CompressBytes(compressionMode == 1 ? CCompressionObject::Format::zlib
                                                         : CCompressionObject::Format::rawDeflate,
                                    Data ? reinterpret_cast<const std::uint8_t*>(Data) : &kNoValues, valueBytes);
        if (block.Bytes.size() > UINT32_MAX) throw CCompressionError("block too large");
        block.Mode = compressionMode;
    } catch (const CCompressionError&) {
        block = {};  // store the values raw instead
    } catch (const std::bad_alloc&) {
        block = {};
    }
    return block;
}

void CDoubleArray::StorePrepared(CArchive& ar, const PreparedBlock& block) {
    Error = 0;
    LastLoadFailure = loadOk;
    CompressionMode = block.Mode;
    Version = CurrentVersion;
    ar << Version << static_cast<std::int32_t>(Size) << static_cast<std::int32_t>(SizeX)
       << static_cast<std::int32_t>(SizeY);
    if (block.Mode == 1 || block.Mode == 2) {
        ar << static_cast<std::int32_t>(block.Mode) << static_cast<DWORD>(block.Bytes.size());
        ar.Write(block.Bytes.data(), block.Bytes.size());
        return;
    }
    const std::size_t valueBytes = static_cast<std::size_t>(std::max(Size, 0)) * sizeof(double);
    ar << static_cast<std::int32_t>(0);
    if (valueBytes) ar.Write(Data, valueBytes);
}

void CDoubleArray::Load(CArchive& ar) {
    Error = 0;
    LastLoadFailure = loadOk;
    DWORD version = 0;
    ar >> version;
    Version = version;
    if (version > CurrentVersion) {
        AfxMessageBox(kWrongVersionText, MB_OK);
        Error = 1;
        LastLoadFailure = loadNewerVersion;
        return;
    }

    std::int32_t count = 0, sizeX = 0, sizeY = 0;
    ar >> count >> sizeX >> sizeY;
    if (count < 0 || sizeX < 0 || sizeY < 0 || static_cast<std::int64_t>(sizeX) * sizeY > count)
        throw CArchiveException(CArchiveException::generic,
                                "The file is damaged: a numeric array record has impossible sizes");
    const std::uint64_t valueBytes = static_cast<std::uint64_t>(count) * sizeof(double);

    if (version < CurrentVersion) {
        // Older records: the raw values follow the sizes directly.
        ar.EnsureAvailable(static_cast<std::uint64_t>(count), sizeof(double));
        SetSize(count, -1);
        SizeX = sizeX;
        SizeY = sizeY;
        if (valueBytes) ar.Read(Data, static_cast<std::size_t>(valueBytes));
        return;
    }

    std::int32_t mode = 0;
    ar >> mode;
    CompressionMode = mode;

    // A missing component leaves the objects absent; only a compressed
    // record needs them.
    std::unique_ptr<CCompressObject> compress;
    std::unique_ptr<CDeflateObject> deflate;
    CreateCompressionObjects(compress, deflate);

    bool allocated = false;
    bool blockRead = false;
    try {
        if (mode == 1 || mode == 2) {
            DWORD n = 0;
            ar >> n;
            if (n > ar.BytesLeft()) throw ValueBlockFailure{};
            // The block is read (and so passed over) before it is judged, so
            // that a refused record leaves the archive at the next field.
            std::vector<std::uint8_t> block(n);
            if (n) ar.Read(block.data(), n);
            blockRead = true;
            if (valueBytes > static_cast<std::uint64_t>(n) * kMaxInflateRatio + kInflateSlack)
                throw ValueBlockFailure{};
            SetSize(count, -1);
            SizeX = sizeX;
            SizeY = sizeY;
            allocated = true;
            if (!compress || !deflate) throw ValueBlockFailure{};
            CCompressionObject& object = mode == 1 ? static_cast<CCompressionObject&>(*compress)
                                                   : static_cast<CCompressionObject&>(*deflate);
            // Values that the block does not reach stay 0.0; what it holds
            // beyond the values is cut off.
            object.DecompressPrefix(block.data(), block.size(), reinterpret_cast<std::uint8_t*>(Data),
                                    static_cast<std::size_t>(valueBytes));
        } else {
            if (valueBytes > ar.BytesLeft()) throw ValueBlockFailure{};
            SetSize(count, -1);
            SizeX = sizeX;
            SizeY = sizeY;
            allocated = true;
            if (valueBytes) ar.Read(Data, static_cast<std::size_t>(valueBytes));
            blockRead = true;
        }
        return;
    } catch (const ValueBlockFailure&) {
    } catch (const CArchiveException&) {
    } catch (const CCompressionError&) {
    } catch (const std::bad_alloc&) {
    }

    AfxMessageBox(kMemoryErrorText, MB_ICONERROR);
    if (allocated) {
        Empty();
    } else {
        // The values were refused before anything was allocated for them:
        // the array is left empty rather than at the stated size.
        SetSize(0, -1);
    }
    Error = 1;
    LastLoadFailure = blockRead ? loadBlockUndecodable : loadBlockMissing;
}
