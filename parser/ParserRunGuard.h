#pragma once

#include "VarnexParser.h"

// Marks a run (or a command handed to the program) in progress; when the
// outermost one ends, the resets and lines held back meanwhile are carried out.
class CParserRunGuard {
public:
    explicit CParserRunGuard(CVarnexParser& parser) : m_parser(parser) { ++m_parser.m_iRunDepth; }
    ~CParserRunGuard() {
        if (--m_parser.m_iRunDepth != 0) return;
        m_parser.iScopeLevel = 0;
        m_parser.m_bResetDuringRun = false;
        if (!m_parser.m_deferred.empty()) m_parser.FinishRun();
    }
    CParserRunGuard(const CParserRunGuard&) = delete;
    CParserRunGuard& operator=(const CParserRunGuard&) = delete;

private:
    CVarnexParser& m_parser;
};
