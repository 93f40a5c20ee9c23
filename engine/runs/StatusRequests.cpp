/*
 * Passes requests for status windows to the rate and status threads through two global mailboxes.
 * A requester fills in the document and options, then raises the pending state; the thread polls
 * that state, sets it back to idle and opens the window. Without an installed mailbox, setters do
 * nothing and getters return zero, false or nullptr.
 */
#include "engine/runs/StatusRequests.h"

std::atomic<CShowRate*> pShowRate{nullptr};
std::atomic<CShowStatus*> pShowStatus{nullptr};

CShowRate::CShowRate() = default;
CShowRate::~CShowRate() {
    CShowRate* self = this;
    // Clears the global only if it still points to this object, so destroying an older mailbox
    // leaves a newer one installed.
    pShowRate.compare_exchange_strong(self, nullptr);
}

CShowStatus::CShowStatus() = default;
CShowStatus::~CShowStatus() {
    CShowStatus* self = this;
    pShowStatus.compare_exchange_strong(self, nullptr);
}

namespace {

template <class Mailbox>
Mailbox& LongLivedMailbox(std::atomic<Mailbox*>& global) {
    if (Mailbox* installed = global.load()) return *installed;
    // Lives as long as the process: a thread may hold its address at any time.
    static Mailbox* const made = new Mailbox;
    // If another thread installs a mailbox after the check above, the exchange fails and writes
    // that pointer into expected, so both callers get the installed one.
    Mailbox* expected = nullptr;
    return global.compare_exchange_strong(expected, made) ? *made : *expected;
}

}  // namespace

CShowRate& ShowRateMailbox() { return LongLivedMailbox(pShowRate); }
CShowStatus& ShowStatusMailbox() { return LongLivedMailbox(pShowStatus); }

void PostRateRequest(IRunHost* document, bool option, bool multiFile) {
    if (CShowRate* r = pShowRate.load()) {
        r->Document = document;
        r->ViewOption = option;
        r->MultiFile = multiFile;
    }
}
// Call this after PostRateRequest: the thread may take the request up as soon as the state
// changes.
void SetRateRequestPending() {
    if (CShowRate* r = pShowRate.load()) r->State = SHOWSTATE_PENDING;
}
void SetRateRequestIdle() {
    if (CShowRate* r = pShowRate.load()) r->State = SHOWSTATE_IDLE;
}
std::int32_t GetRateRequestState() {
    CShowRate* r = pShowRate.load();
    return r ? r->State.load() : 0;
}
IRunHost* GetRateRequestDocument() {
    CShowRate* r = pShowRate.load();
    return r ? r->Document.load() : nullptr;
}
bool GetRateRequestOption() {
    CShowRate* r = pShowRate.load();
    return r && r->ViewOption;
}
bool GetRateRequestMultiFile() {
    CShowRate* r = pShowRate.load();
    return r && r->MultiFile;
}

void PostStatusRequest(IRunHost* document, bool option, bool multiFile) {
    if (CShowStatus* s = pShowStatus.load()) {
        s->Document = document;
        s->ViewOption = option;
        s->MultiFile = multiFile;
    }
}
// The kind selects the window and must also be set before the pending state; rate requests need
// none, as their thread passes a fixed code.
void SetStatusRequestKind(std::int32_t kind) {
    if (CShowStatus* s = pShowStatus.load()) s->RequestKind = kind;
}
void SetStatusRequestPending() {
    if (CShowStatus* s = pShowStatus.load()) s->State = SHOWSTATE_PENDING;
}
// Withdraws a request that the status thread has not yet taken up; a window already open is not
// affected.
void SetStatusRequestIdle() {
    if (CShowStatus* s = pShowStatus.load()) s->State = SHOWSTATE_IDLE;
}
std::int32_t GetStatusRequestState() {
    CShowStatus* s = pShowStatus.load();
    return s ? s->State.load() : 0;
}
std::int32_t GetStatusRequestKind() {
    CShowStatus* s = pShowStatus.load();
    return s ? s->RequestKind.load() : 0;
}
IRunHost* GetStatusRequestDocument() {
    CShowStatus* s = pShowStatus.load();
    return s ? s->Document.load() : nullptr;
}
bool GetStatusRequestOption() {
    CShowStatus* s = pShowStatus.load();
    return s && s->ViewOption;
}
bool GetStatusRequestMultiFile() {
    CShowStatus* s = pShowStatus.load();
    return s && s->MultiFile;
}
