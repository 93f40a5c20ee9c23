// The system clipboard as the exchange of spectra uses it: plain text, and
// the spectrum record under its own MIME type, which other running copies of
// the program read.
#pragma once

#include "app/ports/ExchangeClipboard.h"

class QImage;

class CQtExchangeClipboard : public IExchangeClipboard {
public:
    ClipboardResult SetText(const std::string& text) override;
    std::optional<std::string> GetText() override;
    ClipboardResult SetSpectrumRecord(const std::vector<std::uint8_t>& record) override;
    std::optional<std::vector<std::uint8_t>> GetSpectrumRecord() override;
    bool HasText() override;
    bool HasSpectrumRecord() override;
    bool HoldsOwnTextOrImage() override;
    void Clear() override;
    // Replaces the clipboard's whole content by a picture (the graphic copy
    // of the page).
    ClipboardResult SetImage(const QImage& image);
};
