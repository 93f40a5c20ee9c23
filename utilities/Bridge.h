// The bridge through which libraries and modules reach the main program: its
// application object, the active view and document, the document's shared
// arrays, the command line, the file names of the loaded modules, and the
// message pumps that keep the program alive while something waits by polling.
//
// The main program registers its application object once at start-up
// (SetVarnexApp); every other call goes through the virtual operations of
// CVarnexBridgeApp. Window, view and dialog handles cross as opaque pointers.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class CDoubleArray;
class CVarnexDoc;

#if defined(__GNUC__)
#define VARNEX_UTILITIES_API __attribute__((visibility("default")))
#else
#define VARNEX_UTILITIES_API
#endif

// A way into one spectrum's bins for fills made while the caller holds the
// document's lock: no look-up and no lock per value. With null functions the
// index names no spectrum of that kind, and a fill does nothing.
//
// For a spectrum of the program's own class the sink also carries a copy of
// its binning and the address of its counts (counts not null), so that a fill
// is one computation in the caller, by the same rule as the spectrum's own
// value-to-channel conversion. The copy is as valid as the sink itself: the
// binning and the counts change only with a structure change, after which
// sinks are resolved again.
struct BridgeSpectrumAxis {
    double min = 0, bin = 1, slack = 0;
    // The limits widened by a billionth: a value that close beyond a limit
    // still belongs to the edge channel, so that limits computed by addition
    // are not lost to rounding.
    double low = 0, high = 0;
    // 1/bin when the bin width is a power of two, else 0. That reciprocal is
    // exact, and multiplying by it gives the same double as dividing by the
    // width (both round the same real number once), at a fraction of the time.
    double inverse = 0;
    std::int32_t channels = 0;
};

inline BridgeSpectrumAxis MakeBridgeSpectrumAxis(double min, double max, double bin, double slack,
                                                 std::int32_t channels) {
    BridgeSpectrumAxis a;
    a.min = min;
    a.bin = bin;
    a.slack = slack;
    a.channels = channels;
    a.low = min - std::fabs(min / 1e9);
    a.high = max + std::fabs(max / 1e9);
    int exponent = 0;
    if (std::isfinite(bin) && std::fabs(std::frexp(bin, &exponent)) == 0.5) {
        const double inverse = 1.0 / bin;
        if (std::isfinite(inverse) && inverse * bin == 1.0) a.inverse = inverse;
    }
    return a;
}

// The channel of value on the axis; -1 outside it, for NaN and for a zero
// bin width. The tests are made on doubles before the conversion, so no
// value out of range reaches it.
inline std::int32_t BridgeSpectrumChannel(const BridgeSpectrumAxis& a, double value) {
    if (value < a.low || value > a.high) return -1;
    const double offset = value - a.min;
    const double t = (a.inverse != 0 ? offset * a.inverse : offset / a.bin) + 0.5 + a.slack;
    if (!(t >= 0.0) || !(t < static_cast<double>(a.channels))) return -1;
    return static_cast<std::int32_t>(t);
}

struct BridgeSpectrumSink {
    void* spectrum = nullptr;
    void (*add1D)(void* spectrum, double x, double weight) = nullptr;
    void (*add2D)(void* spectrum, double x, double y, double weight) = nullptr;
    double* counts = nullptr;
    std::int64_t countSize = 0;
    BridgeSpectrumAxis x, y;
};

// What lets a caller learn without a call whether the direct fills it was
// offered under stamp still hold: it still holds the document's lock, and the
// lock's generation has not moved. Null words: no such check, ask again.
struct BridgeDirectFillGate {
    const std::atomic<std::thread::id>* owner = nullptr;
    const std::atomic<std::uint64_t>* generation = nullptr;
};

inline bool BridgeDirectFillGateOpen(const BridgeDirectFillGate& gate, std::uint64_t stamp) {
    return gate.owner && gate.owner->load() == std::this_thread::get_id() &&
           gate.generation->load(std::memory_order_acquire) == stamp;
}

// A fill through the sink: inline when it carries the binning, else through
// its function (nothing when it has none).
inline void BridgeSinkAdd1D(const BridgeSpectrumSink& sink, double x, double weight) {
    if (sink.counts) {
        const std::int32_t ix = BridgeSpectrumChannel(sink.x, x);
        if (ix >= 0 && ix < sink.countSize) sink.counts[ix] += weight;
    } else if (sink.add1D) {
        sink.add1D(sink.spectrum, x, weight);
    }
}

inline void BridgeSinkAdd2D(const BridgeSpectrumSink& sink, double x, double y, double weight) {
    if (sink.counts) {
        const std::int32_t ix = BridgeSpectrumChannel(sink.x, x);
        if (ix < 0) return;
        const std::int32_t iy = BridgeSpectrumChannel(sink.y, y);
        if (iy < 0) return;
        const std::int64_t index = static_cast<std::int64_t>(sink.x.channels) * iy + ix;
        if (index < sink.countSize) sink.counts[index] += weight;
    } else if (sink.add2D) {
        sink.add2D(sink.spectrum, x, y, weight);
    }
}

// What the utilities library needs of the main program's application object.
// The program's CVarnexApp implements it; tests implement it with a fake.
class VARNEX_UTILITIES_API CVarnexBridgeApp {
public:
    virtual ~CVarnexBridgeApp();

    // The main window, its active view, that view's document, and the document
    // registered by the document's constructor. nullptr when there is none.
    virtual void* GetAppMainWnd() = 0;
    virtual void* GetAppActiveView() = 0;
    virtual CVarnexDoc* GetAppActiveDocument() = 0;
    virtual CVarnexDoc* GetAppDocument() = 0;

    // Runs a command line on the view as the command message does, on the
    // user-interface thread: the view runs the line through its interpreter
    // and may write the final (echo) form back into the string. Result: the
    // message's result (1, or -5889 when the program is closing).
    virtual int SendExecuteCommand(void* view, std::string& line) = 0;

    // Idle processing, called by the pumps with 0, 1, 2, ... until it returns
    // false.
    virtual bool OnIdle(long count);

    // The program folder string (changeable by SETPATH APPLICATIONPATH).
    virtual std::string* GetApplicationPathString() = 0;
    // The application flag "clear the event-data array".
    virtual bool GetClearEventDataArray() = 0;
    virtual void SetClearEventDataArray(bool flag) = 0;

    // The document's shared arrays and run state word; nullptr / -1 without
    // a document.
    virtual CDoubleArray* GetDocumentParameters(CVarnexDoc* document) = 0;
    virtual CDoubleArray* GetDocumentWeighParameters(CVarnexDoc* document) = 0;
    virtual CDoubleArray* GetDocumentEventData(CVarnexDoc* document) = 0;
    virtual int GetDocumentListModeStatus(CVarnexDoc* document) = 0;

    // True when the calling thread holds the document's lock. A blocking
    // command send from such a thread would wait for a user-interface thread
    // that waits for the lock, so the bridge posts the line instead.
    virtual bool CallerHoldsDocumentLock(CVarnexDoc* document);

    // Services of the user-spectrum module: coordinate and spectrum look-up by
    // name (-1 when none) and one- and two-dimensional fills.
    virtual int FindDocumentCoordinate(CVarnexDoc* document, const char* name);
    virtual int FindDocumentSpectrum(CVarnexDoc* document, const char* title);
    virtual void AddDocumentSpectrumValue(CVarnexDoc* document, int spectrum, double x,
                                          double weight);
    virtual void AddDocumentSpectrumValue2D(CVarnexDoc* document, int spectrum, double x,
                                            double y, double weight);
    // Direct fills (BridgeSpectrumSink): true when the calling thread holds
    // the document's lock; stamp then names the state of the document's
    // spectra, never 0, and changes whenever a sink resolved before may no
    // longer be valid. Without an override fills go value by value.
    virtual bool BeginDocumentDirectFills(CVarnexDoc* document, std::uint64_t& stamp);
    virtual BridgeSpectrumSink ResolveDocumentSpectrumSink(CVarnexDoc* document, int spectrum, int dimensions);
    // The gate of the document's direct fills; without an override none.
    virtual BridgeDirectFillGate DocumentDirectFillGate(CVarnexDoc* document);
};

// ---- Registration ---------------------------------------------------------
// Remembers the application object (nullptr forgets it) and makes the calling
// thread the user-interface thread. Forgetting the object releases every
// caller still waiting for the user-interface thread.
VARNEX_UTILITIES_API void SetVarnexApp(CVarnexBridgeApp* app);
VARNEX_UTILITIES_API CVarnexBridgeApp* GetVarnexApp();
// Address of the program-folder string of the application; nullptr when none.
VARNEX_UTILITIES_API std::string* GetApplicationPath();

// ---- Commands and documents -------------------------------------------------
// Runs a copy of the line through the active view's interpreter and returns
// when it has run. From another thread the call is marshalled to the
// user-interface thread and blocks until that thread has run it (the thread
// serves such calls whenever it pumps messages or waits for the document
// lock). The list-mode step gives the document lock up for that wait, so a
// module's line has run when the call returns. Any other thread that holds
// the lock never blocks here: its line is posted and runs after the holder
// has moved on; the result is then 0. The caller's string is never changed.
// Result: the command message's result, 0 when nothing ran.
VARNEX_UTILITIES_API int ExecuteCommand(std::string line);
VARNEX_UTILITIES_API CVarnexDoc* GetDocumentPointer();
// With nullptr the active view's document is used (the registered document
// when no view exists). The arrays stay owned by the document.
VARNEX_UTILITIES_API CDoubleArray* GetDAqDAnParameters(CVarnexDoc* document = nullptr);
VARNEX_UTILITIES_API CDoubleArray* GetDAqDAnWeighParameters(CVarnexDoc* document = nullptr);
VARNEX_UTILITIES_API CDoubleArray* GetDAqDAnEventData(CVarnexDoc* document = nullptr);
// True while the active document's ListModeStatus is not -1: a run is
// prepared, running, paused or being stopped.
VARNEX_UTILITIES_API bool IsLMFIdle();
VARNEX_UTILITIES_API bool IsClearEventDataArraySet();
VARNEX_UTILITIES_API void SetClearEventDataArrayState(bool flag);

// Histext's road to the document (see CVarnexBridgeApp).
VARNEX_UTILITIES_API int BridgeFindCoordinate(CVarnexDoc* document, const char* name);
VARNEX_UTILITIES_API int BridgeFindSpectrum(CVarnexDoc* document, const char* title);
VARNEX_UTILITIES_API void BridgeAddSpectrumValue(CVarnexDoc* document, int spectrum, double x,
                                                 double weight);
VARNEX_UTILITIES_API void BridgeAddSpectrumValue2D(CVarnexDoc* document, int spectrum, double x,
                                                   double y, double weight);
VARNEX_UTILITIES_API bool BridgeBeginDirectFills(CVarnexDoc* document, std::uint64_t& stamp);
VARNEX_UTILITIES_API BridgeSpectrumSink BridgeResolveSpectrumSink(CVarnexDoc* document, int spectrum,
                                                                  int dimensions);
VARNEX_UTILITIES_API BridgeDirectFillGate BridgeGetDirectFillGate(CVarnexDoc* document);

// ---- Module file names --------------------------------------------------------
VARNEX_UTILITIES_API void SetActualDAqPathName(std::string name);
VARNEX_UTILITIES_API void SetActualDAnPathName(std::string name);
VARNEX_UTILITIES_API void SetActualFCPathName(std::string name);
VARNEX_UTILITIES_API const std::string& GetActualDAqPathName();
VARNEX_UTILITIES_API const std::string& GetActualDAnPathName();
VARNEX_UTILITIES_API const std::string& GetActualFCPathName();

// ---- Calls sent to the user-interface thread ----------------------------------
// The stand-in for a message sent from another thread: the call waits in a
// queue until the user-interface thread pumps its messages.
VARNEX_UTILITIES_API bool IsGuiThread();
// Makes the calling thread the user-interface thread (SetVarnexApp does it).
VARNEX_UTILITIES_API void SetGuiThread();
// Runs the call on the user-interface thread and waits for it; on that thread
// it runs at once. False when it was dropped (the application went away).
// The list-mode step's hold of the document lock is given up for the wait.
VARNEX_UTILITIES_API bool SendToGuiThread(std::function<void()> call);
// Queues the call for the user-interface thread without waiting; false when
// no user-interface thread takes calls (none registered, or it went away).
VARNEX_UTILITIES_API bool PostToGuiThread(std::function<void()> call);
// Marks the calling thread as the one that runs the list-mode step.
VARNEX_UTILITIES_API void MarkRunThread();
// True while the user-interface thread runs a call that the list-mode step's
// thread sent: that thread waits for the call, so nothing here may wait for
// the run to move on.
VARNEX_UTILITIES_API bool IsServingRunThread();
// User-interface thread: runs every queued call; returns how many ran.
VARNEX_UTILITIES_API int ProcessSentCalls();
// Told (on the queuing thread) whenever a call is queued, so that an event loop
// that is not pumping can wake up and call ProcessSentCalls.
VARNEX_UTILITIES_API void SetSentCallNotifier(std::function<void()> notifier);

// ---- Message pumps ----------------------------------------------------------
// Drains the calling thread's queue (calls sent to the user-interface thread,
// then the installed platform pump); 0 when the queue is empty. Only the
// user-interface thread has windows: on other threads the pumps (and their
// idle processing) do nothing.
VARNEX_UTILITIES_API int PumpMessagesNoIdle();
VARNEX_UTILITIES_API int PumpDlgMessagesNoIdle(void* dialog);
// Drains the queue; with the flag, runs the application's idle processing at
// most once per whole second.
VARNEX_UTILITIES_API void PumpMessages(bool idle = true);
VARNEX_UTILITIES_API void PumpDlgMessages(void* dialog);
// The clock of the idle processing, seconds; tests install their own
// (nullptr: the system time). Also forgets the last idle times.
VARNEX_UTILITIES_API void SetPumpClock(std::function<std::int64_t()> clock);
