// The recording audio back end and the silent one (the same, unlogged, on the
// real clock).
#include "platform/audio/AudioRecording.h"

#include "platform/win32/Clock.h"

namespace platform::audio {

// Simulates playback by arithmetic on clock readings, with no thread or timer: a voice keeps only
// the lengths of its queued buffers and where its head stands. Time moves when a call asks, so
// Queue, Pause, TakeProcessed and Playing run Advance before they look at the state. While a voice
// plays, headStart holds its position; while it is paused, headPlayed does, and Play and Pause
// turn one into the other.
double RecordingBackend::Now()
{
    IClock& clock = GetClock();
    return static_cast<double>(clock.Counter()) / static_cast<double>(clock.Frequency());
}

std::vector<RecordedCall> RecordingBackend::CallsNamed(const std::string& name) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : m_calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

// The pointer leads into the map entry, so it holds until that voice is deleted or Shutdown clears
// the map; new voices do not move it.
const VoiceParams* RecordingBackend::Params(int voice) const
{
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second.params;
}

bool RecordingBackend::Start(std::string* reason)
{
    if (m_config.failStart) {
        if (reason)
            *reason = "no output device (configured to fail)";
        return false;
    }
    return true;
}

void RecordingBackend::Shutdown()
{
    // m_nextVoice and the call log survive, so later voices still get fresh ids.
    m_voices.clear();
}

bool RecordingBackend::OpenProvider(size_t index)
{
    return index < m_config.providers.size() && !m_config.refusedProviders.count(m_config.providers[index]);
}

int RecordingBackend::NewVoice()
{
    // Counts live voices only, so DeleteVoice makes room again. Ids are not reused, so a stale one
    // finds nothing.
    if (static_cast<int>(m_voices.size()) >= m_config.maxVoices)
        return -1;
    int id = m_nextVoice++;
    m_voices[id] = Voice{};
    return id;
}

void RecordingBackend::DeleteVoice(int voice)
{
    m_voices.erase(voice);
}

RecordingBackend::Voice* RecordingBackend::Find(int voice)
{
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

// Moves the head past every buffer that finished by now.
void RecordingBackend::Advance(Voice& v, int* processed)
{
    if (!v.playing || v.looping)
        return;
    double now = Now();
    // Adding the buffer's length, not taking the current time, keeps buffers back to back. With
    // headStart 10.0, two 0.5 s buffers and now 10.7, the first goes, headStart becomes 10.5 and
    // the second has played 0.2 s.
    while (!v.queue.empty() && now >= v.headStart + v.queue.front()) {
        v.headStart += v.queue.front();
        v.queue.pop_front();
        if (processed)
            ++*processed;
    }
    if (v.queue.empty())
        v.playing = false;
}

void RecordingBackend::Queue(int voice, std::shared_ptr<const Pcm> pcm)
{
    Voice* v = Find(voice);
    if (!v || !pcm)
        return;
    Advance(*v, nullptr);
    if (v->queue.empty() && v->playing)
        v->playing = false;
    bool wasEmpty = v->queue.empty();
    v->queue.push_back(pcm->Seconds());
    if (wasEmpty)
        v->headPlayed = 0;
}

void RecordingBackend::SetLooping(int voice, bool looping)
{
    if (Voice* v = Find(voice))
        v->looping = looping;
}

void RecordingBackend::Play(int voice)
{
    Voice* v = Find(voice);
    if (!v || v->playing || v->queue.empty())
        return;
    v->playing = true;
    // Backdates the start by what was already heard: 0.3 s played and now 20.0 give 19.7.
    v->headStart = Now() - v->headPlayed;
}

void RecordingBackend::Pause(int voice)
{
    Voice* v = Find(voice);
    if (!v || !v->playing)
        return;
    Advance(*v, nullptr);
    // Advance may just have emptied the queue and cleared playing; then no position is left to
    // keep.
    v->headPlayed = v->playing ? Now() - v->headStart : 0;
    v->playing = false;
}

void RecordingBackend::Stop(int voice)
{
    if (Voice* v = Find(voice)) {
        v->queue.clear();
        v->playing = false;
        v->headPlayed = 0;
    }
}

int RecordingBackend::TakeProcessed(int voice)
{
    int n = 0;
    if (Voice* v = Find(voice))
        Advance(*v, &n);
    return n;
}

double RecordingBackend::HeadOffset(int voice)
{
    Voice* v = Find(voice);
    if (!v || v->queue.empty())
        return 0;
    if (!v->playing)
        return v->headPlayed;
    double played = Now() - v->headStart;
    // Wraps within the head buffer: 5 s into a 2 s loop answers 1. A zero length would never leave
    // the loop, hence the test.
    if (v->looping && v->queue.front() > 0)
        while (played >= v->queue.front())
            played -= v->queue.front();
    return played;
}

bool RecordingBackend::Playing(int voice)
{
    Voice* v = Find(voice);
    if (!v)
        return false;
    Advance(*v, nullptr);
    return v->playing;
}

void RecordingBackend::SetParams(int voice, const VoiceParams& params)
{
    if (Voice* v = Find(voice))
        v->params = params;
}

void RecordingBackend::Record(const char* name, std::vector<double> args, std::string text)
{
    if (m_config.recordCalls)
        m_calls.push_back(RecordedCall{name, std::move(args), std::move(text)});
}

std::unique_ptr<AudioBackend> MakeSilentBackend()
{
    RecordingBackend::Config config;
    config.recordCalls = false;
    return std::make_unique<RecordingBackend>(std::move(config));
}

}  // namespace platform::audio
