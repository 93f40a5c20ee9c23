/*
 * Forwards sounds to one process-wide sink, and offers a sink that records them instead. The
 * recorder swaps itself in when built and out when destroyed, and a mutex guards its list.
 */
#include "platform/Sound.h"

#include <atomic>

namespace {

// Not owned. The atomic covers the pointer only, so a sink must outlive calls already running in
// it.
std::atomic<SoundSink*> g_sink{nullptr};

}  // namespace

SoundSink* SetSoundSink(SoundSink* sink) { return g_sink.exchange(sink); }
SoundSink* GetSoundSink() { return g_sink.load(); }

void PlayApplicationSound(std::string_view eventName) {
    // Loaded once, so the null test and the call see the same sink even if another thread swaps
    // it.
    if (SoundSink* sink = g_sink.load()) sink->PlayApplicationSound(eventName);
}

void Beep(unsigned frequency, unsigned ms) {
    if (SoundSink* sink = g_sink.load()) sink->Beep(frequency, ms);
}

CRecordingSoundSink::CRecordingSoundSink() : m_previous(SetSoundSink(this)) {}
CRecordingSoundSink::~CRecordingSoundSink() {
    // Only put back the previous sink when this one is still installed.
    SoundSink* self = this;
    // A failed exchange overwrites its first argument, hence the local. Nested recorders must go
    // in reverse order of creation.
    g_sink.compare_exchange_strong(self, m_previous);
}

void CRecordingSoundSink::PlayApplicationSound(std::string_view eventName) {
    std::lock_guard lock(m_mutex);
    m_sounds.push_back({Sound::applicationSound, std::string(eventName), 0, 0});
}

void CRecordingSoundSink::Beep(unsigned frequency, unsigned ms) {
    std::lock_guard lock(m_mutex);
    m_sounds.push_back({Sound::beep, {}, frequency, ms});
}

std::vector<CRecordingSoundSink::Sound> CRecordingSoundSink::Sounds() const {
    std::lock_guard lock(m_mutex);
    // The copy is made before the lock is released.
    return m_sounds;
}

std::vector<std::string> CRecordingSoundSink::Texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const auto& s : m_sounds)
        texts.push_back(s.kind == Sound::beep ? "beep:" + std::to_string(s.frequency) + ":" + std::to_string(s.ms)
                                              : "sound:" + s.eventName);
    return texts;
}

std::size_t CRecordingSoundSink::Count() const {
    std::lock_guard lock(m_mutex);
    return m_sounds.size();
}

void CRecordingSoundSink::Clear() {
    std::lock_guard lock(m_mutex);
    m_sounds.clear();
}
