// The error a component operation raises: a failing status code and a text.
// Component failures are not caught where they happen; the operation in
// progress (start-up, a settings dialog, exit) ends and its caller reports.
#pragma once

#include <stdexcept>
#include <string>

#include "utilities/SystemHelpers.h"  // HRESULT, VARNEX_UTILITIES_API

#ifndef E_POINTER
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
#endif
#ifndef E_NOINTERFACE
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
#endif
#ifndef E_ACCESSDENIED
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
#endif
#ifndef S_FALSE
constexpr HRESULT S_FALSE = 1;
#endif

constexpr bool StatusFailed(HRESULT status) { return status < 0; }

class VARNEX_UTILITIES_API CComError : public std::runtime_error {
public:
    CComError(HRESULT status, const std::string& text);
    HRESULT Error() const { return m_status; }

private:
    HRESULT m_status;
};
