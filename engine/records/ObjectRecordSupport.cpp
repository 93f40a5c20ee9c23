/*
 * Writes and reads counted arrays of 32-bit words and of strings, in pairs whose layouts must
 * match, and shows the wrong-version message. Both readers check the stored count against the
 * archive before they reserve memory.
 */
#include "engine/records/ObjectRecordSupport.h"

#include "platform/Prompt.h"

void ReportWrongDocumentVersion() { AfxMessageBox(kWrongDocumentVersionText, MB_OK); }

void WriteWordArray(CArchive& ar, const std::vector<std::uint32_t>& words) {
    ar.WriteCount(words.size());
    for (std::uint32_t w : words) ar << w;
}

std::vector<std::uint32_t> ReadWordArray(CArchive& ar) {
    const std::uint64_t n = ar.ReadCount();
    // The count comes from the archive and sizes the vector below (n = 1000 takes 4000 bytes), so
    // the check has to come first.
    ar.EnsureAvailable(n, sizeof(std::uint32_t));
    std::vector<std::uint32_t> words(static_cast<std::size_t>(n));
    for (auto& w : words) ar >> w;
    return words;
}

void WriteStringArray(CArchive& ar, const std::vector<std::string>& texts) {
    ar.WriteCount(texts.size());
    for (const auto& t : texts) ar.WriteString(t);
}

std::vector<std::string> ReadStringArray(CArchive& ar) {
    const std::uint64_t n = ar.ReadCount();
    ar.EnsureAvailable(n, 1);  // every string needs at least its length byte
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) texts.push_back(ar.ReadString());
    return texts;
}
