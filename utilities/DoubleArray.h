// CDoubleArray: the system's numeric container.
//
// A growable array of doubles that can also be viewed as a row-major matrix
// (SizeX columns, the fastest index; SizeY rows). Spectrum counts, fit
// records, parameter values, the event data of a run and the parser's arrays
// all use it. It is a persistent object: its archive record is a version
// word, the counts, a compression mode and the value block, which may be
// stored through the Compress (zlib) or Deflate (raw deflate) wrapper,
// chosen by the last letter of the archive's file name.
//
// New values are always 0.0. No accessor checks an index: callers keep
// 0 <= i < GetSize(). Every size change except the matrix ones makes the
// array plain again (SizeX = Size, SizeY = 0).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Archive.h"

class CDoubleArray : public CObject {
    VARNEX_DECLARE_SERIAL(CDoubleArray)

public:
    static constexpr DWORD CurrentVersion = 0x08010001u;

    CDoubleArray();
    explicit CDoubleArray(int n);
    CDoubleArray(int nx, int ny);
    CDoubleArray(const CDoubleArray& other);
    ~CDoubleArray() override;

    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump() const {}

    // Value i (no check).
    virtual double& operator[](int i) { return Data[i]; }
    virtual double operator[](int i) const { return Data[i]; }
    // Copies the values and the matrix sizes of other; the capacity is kept
    // when other is not longer than this array.
    virtual const CDoubleArray& operator=(const CDoubleArray& other);

    // Exchanges the whole contents (values, sizes, record state) with other.
    void Swap(CDoubleArray& other) noexcept;

    int GetSize() const { return Size; }
    int GetSizeX() const { return SizeX; }
    int GetSizeY() const { return SizeY; }
    int GetMaxSize() const { return MaxSize; }
    int GetGrowBy() const { return GrowBy; }
    double* GetData() { return Data; }
    const double* GetData() const { return Data; }

    double GetAt(int i) const { return Data[i]; }
    void SetAt(int i, double v) { Data[i] = v; }
    double& ElementAt(int i) { return Data[i]; }

    double GetAtMatrix(int x, int y) const { return Data[static_cast<std::int64_t>(SizeX) * y + x]; }
    void SetAtMatrix(int x, int y, double v) { Data[static_cast<std::int64_t>(SizeX) * y + x] = v; }

    // Appends v and returns its index.
    int Add(double v);
    // Stores v at i, growing the array to i + 1 values first when needed.
    void SetAtGrow(int i, double v);

    // Resizes to n values (added values are 0.0); growBy -1 keeps the step.
    // Growth past the capacity adds at least the step: GrowBy, or when it is
    // 0, Size / 8 limited to 4 ... 1024.
    void SetSize(int n, int growBy = -1);
    // SetSize(nx * ny, growBy) and then the matrix sizes (name kept as the
    // modules' interface spells it).
    void SetMatixSize(int nx, int ny, int growBy = -1);
    // SetSize(n) when n differs from the size; otherwise nothing changes.
    bool ExpandTo(int n);
    // Re-lays the matrix to nx x ny, every value keeping its (x, y) place;
    // new places are 0.0 (a plain array contributes nothing).
    bool ExpandTo(int nx, int ny);
    // Lays a plain array out as an nx x ny matrix whose values lie in rows
    // of storedX values (the first storedX * storedY values; the rest and
    // the places the values do not reach are 0.0). Only what the new matrix
    // keeps is touched, so a stored width far beyond the values costs
    // nothing.
    bool RelayPlainAsMatrix(int storedX, int storedY, int nx, int ny);
    // Inserts count copies of v before place i (past the end: zero gap).
    void InsertAt(int i, double v, int count = 1);
    // Inserts all values of other (another array than this one) at place i.
    void InsertAt(int i, const CDoubleArray* other);
    // Removes count values from place i; the capacity stays.
    void RemoveAt(int i, int count = 1);
    void RemoveAll();
    // Shrinks the block to exactly Size values (none when Size is 0).
    void FreeExtra();
    // Sets every value to 0.0; sizes and capacity stay.
    void Empty();

    // Storing and loading through an archive (Serialize splits by direction).
    void Store(CArchive& ar);
    void Load(CArchive& ar);

    // The value block of a record, compressed before it is stored: made on
    // any thread (one array each) by PrepareValueBlock for a compression
    // mode, then stored by StorePrepared, which writes the record Store
    // writes in an archive of that mode. Mode 0 (raw, or compression not
    // available or failed) holds no bytes: the values are written as they
    // are then.
    struct PreparedBlock {
        int Mode = 0;
        std::vector<std::uint8_t> Bytes;
    };
    PreparedBlock PrepareValueBlock(int compressionMode) const;
    void StorePrepared(CArchive& ar, const PreparedBlock& block);

    bool HasError() const { return Error != 0; }
    // Why the last load failed. A newer record or a value block that the
    // archive does not hold leaves the archive inside the record; a block
    // that was read but could not be decoded leaves it after the record
    // (the values are then 0.0), so that its reader can go on.
    enum LoadFailure { loadOk, loadNewerVersion, loadBlockMissing, loadBlockUndecodable };
    LoadFailure GetLoadFailure() const { return LastLoadFailure; }
    bool LoadLeftArchiveInStep() const {
        return LastLoadFailure == loadOk || LastLoadFailure == loadBlockUndecodable;
    }
    DWORD GetVersion() const { return Version; }
    int GetCompressionMode() const { return CompressionMode; }

    // Compression mode for an archive file name: last letter 'z' -> 1,
    // 'd' -> 2 (any case), otherwise 0.
    static int CompressionModeForFileName(const std::string& fileName);

protected:
    void AssignCopy(int n, const double* src);

public:
    double* Data = nullptr;       // owned value block; null when empty
    BYTE Error = 0;               // set when the last load failed
    DWORD Version = CurrentVersion;
    int Size = 0;                 // values in use
    int MaxSize = 0;              // values allocated
    int GrowBy = 0;               // growth step; 0 = automatic
    int SizeX = 0;                // matrix columns (= Size for a plain array)
    int SizeY = 0;                // matrix rows (0 for a plain array)
    int CompressionMode = 0;      // 0 raw, 1 Compress, 2 Deflate
    LoadFailure LastLoadFailure = loadOk;
};
