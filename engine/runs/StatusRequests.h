// The request mailboxes of the rate thread (CShowRate) and the status thread
// (CShowStatus): the SHOW command posts a request, the thread takes it and
// opens the window. The poster fills every field before it sets the state to
// pending; the thread sets it back to idle before it reads them.
//
// Each thread has one mailbox for the life of the process (ShowRateMailbox,
// ShowStatusMailbox): a thread reads the global pointer and then the fields
// without any lock, so a mailbox that a new request replaced and freed could
// be read after it is gone.
#pragma once

#include <atomic>
#include <cstdint>

class IRunHost;

enum : std::int32_t { SHOWSTATE_IDLE = 1, SHOWSTATE_PENDING = 2 };

class CShowRate {
public:
    CShowRate();
    virtual ~CShowRate();  // clears pShowRate when it points here

    std::atomic<IRunHost*> Document{nullptr};
    std::atomic<bool> ViewOption{false};
    std::atomic<bool> MultiFile{false};
    std::atomic<std::int32_t> State{SHOWSTATE_IDLE};
};

class CShowStatus {
public:
    CShowStatus();
    virtual ~CShowStatus();  // clears pShowStatus when it points here

    std::atomic<IRunHost*> Document{nullptr};
    std::atomic<bool> ViewOption{false};
    std::atomic<bool> MultiFile{false};
    std::atomic<std::int32_t> RequestKind{0};
    std::atomic<std::int32_t> State{SHOWSTATE_IDLE};
};

extern std::atomic<CShowRate*> pShowRate;
extern std::atomic<CShowStatus*> pShowStatus;

// The global instance, made (and installed) when none exists yet; the one
// made here is never freed.
CShowRate& ShowRateMailbox();
CShowStatus& ShowStatusMailbox();

// On the global instances (nothing, or 0 / nullptr, when none exists).
void PostRateRequest(IRunHost* document, bool option, bool multiFile);
void SetRateRequestPending();
void SetRateRequestIdle();
std::int32_t GetRateRequestState();
IRunHost* GetRateRequestDocument();
bool GetRateRequestOption();
bool GetRateRequestMultiFile();

void PostStatusRequest(IRunHost* document, bool option, bool multiFile);
void SetStatusRequestKind(std::int32_t kind);
void SetStatusRequestPending();
void SetStatusRequestIdle();
std::int32_t GetStatusRequestState();
std::int32_t GetStatusRequestKind();
IRunHost* GetStatusRequestDocument();
bool GetStatusRequestOption();
bool GetStatusRequestMultiFile();
