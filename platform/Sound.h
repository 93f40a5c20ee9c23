// Sounds: application sound events and speaker beeps.
//
// Every sound goes to the installed sink. Without one (no GUI, tests) sounds
// are silent; the GUI installs a sink that beeps through the desktop; tests
// install a CRecordingSoundSink and check what was asked for.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // An application sound event by name (e.g. "Command not Found"); played
    // to its end before returning; nothing when the event has no sound.
    virtual void PlayApplicationSound(std::string_view eventName) = 0;
    // A tone of frequency Hz for ms milliseconds, returning when it ends.
    virtual void Beep(unsigned frequency, unsigned ms) = 0;
};

// Installs the sink used from now on (nullptr: silence); returns the one it
// replaces. The caller keeps ownership.
SoundSink* SetSoundSink(SoundSink* sink);
SoundSink* GetSoundSink();

void PlayApplicationSound(std::string_view eventName);
void Beep(unsigned frequency, unsigned ms);

// For tests: records every sound in order. Installs itself on construction
// and puts back the previous sink on destruction. Thread-safe.
class CRecordingSoundSink : public SoundSink {
public:
    struct Sound {
        enum Kind { applicationSound, beep } kind;
        std::string eventName;  // applicationSound
        unsigned frequency = 0; // beep
        unsigned ms = 0;        // beep
        bool operator==(const Sound&) const = default;
    };

    CRecordingSoundSink();
    ~CRecordingSoundSink() override;
    CRecordingSoundSink(const CRecordingSoundSink&) = delete;
    CRecordingSoundSink& operator=(const CRecordingSoundSink&) = delete;

    void PlayApplicationSound(std::string_view eventName) override;
    void Beep(unsigned frequency, unsigned ms) override;

    std::vector<Sound> Sounds() const;
    // "sound:<name>" and "beep:<frequency>:<ms>", for compact expectations.
    std::vector<std::string> Texts() const;
    std::size_t Count() const;
    void Clear();

private:
    SoundSink* m_previous;
    mutable std::mutex m_mutex;
    std::vector<Sound> m_sounds;
};
