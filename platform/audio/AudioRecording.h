// The recording audio back end: voices play on the platform clock (a buffer
// lasts its length in seconds; stop, pause and release act at once), every
// AIL_ call is logged with its arguments, and providers and faults are set by
// the test. Answers: Start fails only when told to; providers are the
// configured names; a voice is free while fewer than maxVoices exist.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

struct RecordedCall {
    std::string name;
    std::vector<double> args;  // handles as their numbers, pointers as 0/1
    std::string text;          // a string argument, when the call has one
};

class RecordingBackend : public AudioBackend {
public:
    struct Config {
        std::vector<std::string> providers{"DirectSound3D Hardware Support", "Miles Fast 2D Positional Audio"};
        bool failStart = false;
        std::set<std::string> refusedProviders;  // names that do not open
        int maxVoices = 64;
        bool recordCalls = true;
    };

    RecordingBackend() = default;
    explicit RecordingBackend(Config config) : m_config(std::move(config)) {}

    Config& Settings() { return m_config; }
    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The calls of one name, in order.
    std::vector<RecordedCall> CallsNamed(const std::string& name) const;
    // What a voice was last given.
    const VoiceParams* Params(int voice) const;
    const ListenerParams& Listener() const { return m_listener; }
    int LiveVoices() const { return static_cast<int>(m_voices.size()); }

    bool Start(std::string* reason) override;
    void Shutdown() override;
    std::vector<std::string> ProviderNames() override { return m_config.providers; }
    bool OpenProvider(size_t index) override;
    int NewVoice() override;
    void DeleteVoice(int voice) override;
    void Queue(int voice, std::shared_ptr<const Pcm> pcm) override;
    void SetLooping(int voice, bool looping) override;
    void Play(int voice) override;
    void Pause(int voice) override;
    void Stop(int voice) override;
    int TakeProcessed(int voice) override;
    double HeadOffset(int voice) override;
    bool Playing(int voice) override;
    void SetParams(int voice, const VoiceParams& params) override;
    void SetListener(const ListenerParams& params) override { m_listener = params; }
    void Record(const char* name, std::vector<double> args, std::string text) override;

private:
    struct Voice {
        std::deque<double> queue;  // seconds of each buffer
        bool looping = false;
        bool playing = false;
        double headStart = 0;   // clock time the head buffer started (while playing)
        double headPlayed = 0;  // seconds of the head played (while paused)
        VoiceParams params;
    };
    static double Now();
    Voice* Find(int voice);
    void Advance(Voice& v, int* processed);

    Config m_config;
    std::vector<RecordedCall> m_calls;
    std::map<int, Voice> m_voices;
    int m_nextVoice = 1;
    ListenerParams m_listener;
};

}  // namespace platform::audio
