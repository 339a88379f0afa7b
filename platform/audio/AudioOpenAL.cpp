// The OpenAL Soft back end: one provider per output device, one device and
// context open at a time, a source per voice, the inverse clamped distance
// model. The layer's coordinates have z forward
// (left-handed); OpenAL's look down -z, so z is negated on the way in.
#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

namespace {

// The name the game looks for when it picks a provider.
constexpr const char* kProviderPrefix = "DirectSound3D Hardware Support";

void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft, and the ALSA library it loads, write lines of their own on
// the error stream when no output opens ("AL lib: (EE)", "ALSA lib ...");
// the program says once, in its own words, that it plays silent. A log
// level the user sets is kept, for looking into a device that will not open.
void QuietSoundLibraries()
{
    static const bool s_quiet = [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // The same instance OpenAL Soft loads; kept loaded for the handler.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&DropAlsaLine);
        }
        return true;
    }();
    (void)s_quiet;
}

class OpenALBackend : public AudioBackend {
public:
    ~OpenALBackend() override { Shutdown(); }

    bool Start(std::string* reason) override
    {
        QuietSoundLibraries();
        if (!Open(nullptr, reason))
            return false;
        // The output opened first, then every other one the system lists.
        m_outputs = {m_output};
        for (const std::string& name : ListOutputs()) {
            if (std::find(m_outputs.begin(), m_outputs.end(), name) == m_outputs.end())
                m_outputs.push_back(name);
        }
        return true;
    }

    // Moves to another output; refused while voices live on this one, and
    // the old output is kept when the new one does not open.
    bool OpenProvider(size_t index) override
    {
        if (index >= m_outputs.size())
            return false;
        if (m_outputs[index] == m_output)
            return true;
        if (!m_voices.empty())
            return false;
        const std::string previous = m_output;
        CloseDevice();
        if (Open(m_outputs[index].c_str(), nullptr))
            return true;
        Open(previous.c_str(), nullptr);
        return false;
    }

    void Shutdown() override
    {
        for (auto& [id, v] : m_voices)
            Free(v);
        m_voices.clear();
        CloseDevice();
    }

    std::vector<std::string> ProviderNames() override
    {
        std::vector<std::string> names;
        for (const std::string& output : m_outputs)
            names.push_back(std::string(kProviderPrefix) + " (OpenAL Soft: " + output + ")");
        return names;
    }


    int NewVoice() override
    {
        if (!m_context)
            return -1;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return -1;
        int id = m_next++;
        m_voices[id].source = source;
        return id;
    }

    void DeleteVoice(int voice) override
    {
        auto it = m_voices.find(voice);
        if (it == m_voices.end())
            return;
        Free(it->second);
        m_voices.erase(it);
    }

    // A sound queued again (a sample's further loops) reuses its buffer.
    void Queue(int voice, std::shared_ptr<const Pcm> pcm) override
    {
        Voice* v = Find(voice);
        if (!v || !pcm || pcm->samples.empty() || (pcm->channels != 1 && pcm->channels != 2))
            return;
        Buffer& b = v->buffers[pcm.get()];
        if (!b.id) {
            alGenBuffers(1, &b.id);
            alBufferData(b.id, pcm->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm->samples.data(),
                         static_cast<ALsizei>(pcm->samples.size() * 2), pcm->rate);
            b.pcm = pcm;
        }
        ++b.uses;
        alSourceQueueBuffers(v->source, 1, &b.id);
        v->order.push_back(pcm.get());
    }

    void SetLooping(int voice, bool looping) override
    {
        if (Voice* v = Find(voice))
            alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }

    void Play(int voice) override
    {
        if (Voice* v = Find(voice))
            alSourcePlay(v->source);
    }

    void Pause(int voice) override
    {
        if (Voice* v = Find(voice))
            alSourcePause(v->source);
    }

    void Stop(int voice) override
    {
        Voice* v = Find(voice);
        if (!v)
            return;
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        DropBuffers(*v);
    }

    int TakeProcessed(int voice) override
    {
        Voice* v = Find(voice);
        if (!v)
            return 0;
        ALint done = 0;
        alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &done);
        ALint looping = AL_FALSE;
        alGetSourcei(v->source, AL_LOOPING, &looping);
        if (looping)
            return 0;
        for (ALint i = 0; i < done && !v->order.empty(); ++i) {
            ALuint id = 0;
            alSourceUnqueueBuffers(v->source, 1, &id);
            auto it = v->buffers.find(v->order.front());
            v->order.pop_front();
            if (it != v->buffers.end() && --it->second.uses == 0) {
                alDeleteBuffers(1, &it->second.id);
                v->buffers.erase(it);
            }
        }
        return done;
    }

    double HeadOffset(int voice) override
    {
        Voice* v = Find(voice);
        if (!v)
            return 0;
        ALfloat seconds = 0;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    bool Playing(int voice) override
    {
        Voice* v = Find(voice);
        if (!v)
            return false;
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    void SetParams(int voice, const VoiceParams& p) override
    {
        Voice* v = Find(voice);
        if (!v)
            return;
        ALuint s = v->source;
        alSourcef(s, AL_GAIN, p.gain);
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
        alSourcei(s, AL_SOURCE_RELATIVE, p.relative ? AL_TRUE : AL_FALSE);
        if (p.relative) {
            // A 2D voice: at the listener, panned by x on a unit circle in front.
            float x = std::clamp(p.position[0], -1.0f, 1.0f);
            alSource3f(s, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(s, AL_VELOCITY, 0, 0, 0);
            return;
        }
        alSource3f(s, AL_POSITION, p.position[0], p.position[1], -p.position[2]);
        alSource3f(s, AL_VELOCITY, p.velocity[0], p.velocity[1], -p.velocity[2]);
        alSource3f(s, AL_DIRECTION, p.cone ? p.front[0] : 0, p.cone ? p.front[1] : 0, p.cone ? -p.front[2] : 0);
        alSourcef(s, AL_CONE_INNER_ANGLE, p.cone ? p.coneInner : 360.0f);
        alSourcef(s, AL_CONE_OUTER_ANGLE, p.cone ? p.coneOuter : 360.0f);
        alSourcef(s, AL_CONE_OUTER_GAIN, p.cone ? std::clamp(p.coneOuterGain, 0.0f, 1.0f) : 1.0f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.0f));
        alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
    }

    void SetListener(const ListenerParams& p) override
    {
        if (!m_context)
            return;
        alListener3f(AL_POSITION, p.position[0], p.position[1], -p.position[2]);
        alListener3f(AL_VELOCITY, p.velocity[0], p.velocity[1], -p.velocity[2]);
        ALfloat orientation[6] = {p.front[0], p.front[1], -p.front[2], p.up[0], p.up[1], -p.up[2]};
        alListenerfv(AL_ORIENTATION, orientation);
    }

private:
    bool Open(const char* output, std::string* reason)
    {
        m_device = alcOpenDevice(output);
        if (!m_device) {
            if (reason)
                *reason = "OpenAL opens no output device";
            return false;
        }
        m_context = alcCreateContext(m_device, nullptr);
        if (!m_context || !alcMakeContextCurrent(m_context)) {
            if (reason)
                *reason = "OpenAL makes no context";
            CloseDevice();
            return false;
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        const ALCchar* name = alcGetString(m_device, ALC_ALL_DEVICES_SPECIFIER);
        if (!name || !*name)
            name = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
        m_output = name && *name ? name : "default";
        return true;
    }

    void CloseDevice()
    {
        if (m_context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
            m_context = nullptr;
        }
        if (m_device) {
            alcCloseDevice(m_device);
            m_device = nullptr;
        }
    }

    // The output names the system lists (a run of texts, each ended by a
    // zero, the whole by another).
    static std::vector<std::string> ListOutputs()
    {
        const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
        const ALCchar* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
        std::vector<std::string> names;
        for (const ALCchar* p = list; p && *p; p += std::char_traits<char>::length(p) + 1)
            names.emplace_back(p);
        return names;
    }

    struct Buffer {
        ALuint id = 0;
        int uses = 0;  // times it stands in the queue
        std::shared_ptr<const Pcm> pcm;
    };
    struct Voice {
        ALuint source = 0;
        std::map<const Pcm*, Buffer> buffers;
        std::deque<const Pcm*> order;  // the queue, head first
    };

    Voice* Find(int voice)
    {
        auto it = m_voices.find(voice);
        return it == m_voices.end() ? nullptr : &it->second;
    }

    void DropBuffers(Voice& v)
    {
        for (auto& [pcm, b] : v.buffers)
            alDeleteBuffers(1, &b.id);
        v.buffers.clear();
        v.order.clear();
    }

    void Free(Voice& v)
    {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        DropBuffers(v);
        alDeleteSources(1, &v.source);
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::string m_output;                // the output open now
    std::vector<std::string> m_outputs;  // one per provider
    std::map<int, Voice> m_voices;
    int m_next = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend() { return std::make_unique<OpenALBackend>(); }

}  // namespace platform::audio
