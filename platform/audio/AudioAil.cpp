// The AIL_ calls over the selected back end: start-up, providers, handles and
// their stored settings, the listener, streaming, sound files and the memory
// ledger. Every call is shown to the back end (the recording one logs it).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioWav.h"
#include "platform/audio/Mss.h"
#include "platform/crt/RegularFile.h"
#include "platform/win32/Path.h"

// The playback state shared by 2D samples, 3D samples and streams. The settings here are the
// reference copy: setters change `params` first and Apply then hands the whole set to the back
// end. `voice` is the back end's number for it, and -1 means it has none, which the helpers test
// before each back-end call.
struct AilVoice {
    int voice = -1;
    U32 status = SMP_DONE;
    // Passes to play, where 0 means forever. StartSample and FillStream both read 0 that way, so
    // it must not be treated as "play nothing".
    S32 loops = 1;
    S32 rate = 0;  // playback rate; 0 until data is set
    float left = 1.0f, right = 1.0f;
    platform::audio::VoiceParams params;
    // Kept apart from `params` because only a listener's up vector is passed on, by PushListener.
    float up[3] = {0, 1, 0};
    float effects = 0, occlusion = 0, obstruction = 0;
    int processed = 0;       // buffers finished since the start
    double startOffset = 0;  // seconds skipped at the start
};

// A sound held decoded in memory. The Pcm is shared, so the same samples can be queued once per
// loop without being copied.
struct AilSample : AilVoice {
    std::shared_ptr<const platform::audio::Pcm> pcm;
};

// Serves both as a 3D sample and as the listener, so position, velocity and orientation calls take
// either one. A listener has no voice; Sample3D refuses it where only a sample makes sense.
struct AilObject3D : AilSample {
    bool listener = false;
    HPROVIDER provider = 0;
    int frameBytes = 2;  // of the image's data: offsets count these
};

// A sound decoded a chunk at a time from an open file. It has no timer of its own: the queue is
// topped up only when a call reaches ServeStream or SeekStream, so a caller that stops polling
// lets it run dry.
struct AilStream : AilVoice {
    std::unique_ptr<platform::audio::SoundReader> file;
    struct {
        int channels = 0;
        int samplerate = 0;
        int64_t frames = 0;
    } info;
    std::deque<size_t> queued;  // frames of each queued chunk
    size_t playedFrames = 0;    // of the current pass, at the head of the queue
    size_t readFrames = 0;      // of the current pass, decoded so far
    S32 passesLeft = 1;         // 0: forever
    bool drained = false;       // everything decoded
};

// Carries no data. The address of the one in Layer serves as the digital driver handle, so callers
// only need it to be non-null.
struct AilDriver {};

namespace platform::audio {

namespace {

// Settings of one provider of the back end. The list is rebuilt at each quick start, so they last
// until the next quick shutdown.
struct Provider {
    std::string name;
    bool open = false;
    S32 speaker = 0;
    F32 distanceFactor = 1.0f;
};

// All the state behind the AIL_ calls. The three handle sets own their objects: one is in its set
// from creation until it is released or CloseAll runs, and membership is what makes a handle
// valid.
struct Layer {
    AudioBackend* installed = nullptr;
    AudioBackend* backend = nullptr;  // while quick-started
    // Set only when StartBackend returned something other than the installed back end. An
    // installed one belongs to whoever installed it and is not deleted here.
    std::unique_ptr<AudioBackend> owned;
    bool started = false;
    AilDriver driver;
    std::vector<Provider> providers;
    std::vector<std::string> enumNames;  // kept for the pointers enumerate hands out
    std::string lastError;
    std::string redist;
    std::filesystem::path root = ".";
    // Start address to size for each block from AIL_mem_alloc_lock. It is ordered by address so
    // that BytesAt can also place a pointer into the middle of a block.
    std::map<uintptr_t, size_t> ledger;
    LedgerState counts;
    std::set<AilSample*> samples;
    std::set<AilObject3D*> objects;
    std::set<AilStream*> streams;
    platform::audio::ListenerParams listener;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
Layer& L()
{
    static Layer layer;
    return layer;
}

// Null until AIL_quick_startup succeeds and again after AIL_quick_shutdown, so callers must test
// it unless a live voice already implies a running back end.
AudioBackend* B() { return L().backend; }

// Handles are logged as numbers, because Record takes its arguments as doubles. Addresses below
// 2^53 convert exactly.
double H(const void* handle) { return static_cast<double>(reinterpret_cast<uintptr_t>(handle)); }

// Falls back to the installed back end while none is running, so calls made before the quick start
// or after the shutdown are recorded too. With neither, the call is dropped.
void Rec(const char* name, std::vector<double> args, std::string text = {})
{
    if (AudioBackend* b = B())
        b->Record(name, std::move(args), std::move(text));
    else if (L().installed)
        L().installed->Record(name, std::move(args), std::move(text));
}

// Keeps only the latest failure. A successful call does not clear it, so the text means something
// only right after a call that reported failure.
void Fail(std::string text) { L().lastError = std::move(text); }

// The handle is looked up by address and not dereferenced, so null, a released handle or one of
// another kind yields null here and the public call becomes a no-op or returns its default.
AilSample* Sample(HSAMPLE h) { return h && L().samples.count(h) ? h : nullptr; }
AilObject3D* Object(H3DPOBJECT h) { return h && L().objects.count(h) ? h : nullptr; }
AilObject3D* Sample3D(H3DSAMPLE h)
{
    AilObject3D* o = Object(h);
    return o && !o->listener ? o : nullptr;
}
AilStream* Stream(HSTREAM h) { return h && L().streams.count(h) ? h : nullptr; }
// Provider handles are positions plus one, so that 0 can mean no provider: with two providers, 1
// and 2 are valid while 0 and 3 give null.
Provider* Prov(HPROVIDER p) { return p >= 1 && p <= L().providers.size() ? &L().providers[p - 1] : nullptr; }

void Apply(AilVoice& v)
{
    if (B() && v.voice >= 0)
        B()->SetParams(v.voice, v.params);
}

// Pitch is the ratio of the wanted rate to the sound's own: 44100 asked of a 22050 Hz sound gives
// 2.0. With either rate unknown (0) it stays at 1, which also avoids a division by zero.
void SetPitch(AilVoice& v, int nativeRate)
{
    v.params.pitch = nativeRate > 0 && v.rate > 0 ? static_cast<float>(v.rate) / nativeRate : 1.0f;
    Apply(v);
}

// Sample statuses follow the back end: a playing voice whose queue ran out is done.
U32 SampleStatus(AilVoice& v)
{
    if (v.status == SMP_PLAYING && B() && v.voice >= 0) {
        // The count is added up here because SampleSeconds needs to know whether the first buffer,
        // the one shortened by the start offset, has finished.
        v.processed += B()->TakeProcessed(v.voice);
        if (!B()->Playing(v.voice))
            v.status = SMP_DONE;
    }
    return v.status;
}

// Starts from the beginning, or from the start offset, whatever the voice was doing. The old queue
// is stopped and looping switched off first, so nothing of the previous run leaks into this one.
// Without a voice or sound data it does nothing and leaves the status alone.
void StartSample(AilSample& s)
{
    if (!B() || s.voice < 0 || !s.pcm)
        return;
    B()->Stop(s.voice);
    B()->SetLooping(s.voice, false);
    s.processed = 0;
    // Seconds become whole frames, capped at the sound's length so the copy below cannot start
    // past the end. At 22050 Hz an offset of 0.5 s skips 11025 frames, which in stereo is 22050
    // sample values.
    size_t skip = std::min(s.pcm->Frames(), static_cast<size_t>(s.startOffset * s.pcm->rate));
    // Only the first pass is shortened, through a trimmed copy. The shared original must stay
    // whole because the later passes queue it.
    std::shared_ptr<const Pcm> first = s.pcm;
    if (skip > 0) {
        auto trimmed = std::make_shared<Pcm>();
        trimmed->channels = s.pcm->channels;
        trimmed->rate = s.pcm->rate;
        trimmed->samples.assign(s.pcm->samples.begin() + static_cast<ptrdiff_t>(skip * s.pcm->channels),
                                s.pcm->samples.end());
        first = trimmed;
    }
    if (s.loops == 0) {
        B()->Queue(s.voice, s.pcm);
        B()->SetLooping(s.voice, true);
    } else {
        // Each pass is its own queue entry: with 3 loops the queue holds `first` and then the
        // whole sound twice. This is why the loop count setters cap the number.
        B()->Queue(s.voice, first);
        for (S32 i = 1; i < s.loops; ++i)
            B()->Queue(s.voice, s.pcm);
    }
    B()->Play(s.voice);
    s.status = SMP_PLAYING;
}

// Seconds into the sound (the start offset counts in the first pass only).
double SampleSeconds(AilSample& s)
{
    if (!s.pcm)
        return 0;
    double len = s.pcm->Seconds();
    // In any state but playing or stopped the back end has no useful position, so the offset the
    // next start would use is reported, limited to the length.
    if (s.status != SMP_PLAYING && s.status != SMP_STOPPED)
        return std::min(s.startOffset, len);
    SampleStatus(s);
    double head = B() && s.voice >= 0 ? B()->HeadOffset(s.voice) : 0;
    // The head offset is counted within the current buffer, and the first one may have been
    // trimmed. With a start offset of 0.5 s and the head 0.3 s in, the position is 0.8 s; once a
    // buffer has finished, the head alone counts.
    double t = (s.processed == 0 ? s.startOffset : 0) + head;
    return len > 0 ? std::fmod(t, len) : 0;
}

// The offset is stored first because StartSample reads it. A playing sound restarts at once from
// the new place; otherwise the offset waits for the next start. Negative times become 0.
void SeekSample(AilSample& s, double seconds)
{
    s.startOffset = std::max(0.0, seconds);
    if (SampleStatus(s) == SMP_PLAYING)
        StartSample(s);
}

int NewVoice()
{
    if (!B())
        return -1;
    return B()->NewVoice();
}

// Resetting the number to -1 makes a second call harmless. The back end must still be set when
// this runs, or its voice is not given back.
void DeleteVoice(AilVoice& v)
{
    if (B() && v.voice >= 0)
        B()->DeleteVoice(v.voice);
    v.voice = -1;
}

// Stream chunks: a quarter second each, about a second queued.
constexpr double kChunkSeconds = 0.25;
constexpr double kQueuedSeconds = 1.0;

// Decodes until about a second is queued or the last pass ends. `queued` gets one entry per buffer
// handed to the back end, in the same order, because ServeStream later matches finished buffers to
// frame counts by position alone.
void FillStream(AilStream& s)
{
    if (!B() || s.voice < 0 || !s.file)
        return;
    // At 22050 Hz a chunk is 5512 frames (5512.5 cut down) and the goal is 22050. Four chunks make
    // 22048, so a fifth is queued. The lower limit of 1 keeps a tiny rate from asking for empty
    // reads forever.
    size_t chunk = std::max<size_t>(1, static_cast<size_t>(kChunkSeconds * s.info.samplerate));
    size_t want = static_cast<size_t>(kQueuedSeconds * s.info.samplerate);
    size_t queued = 0;
    for (size_t q : s.queued)
        queued += q;
    while (!s.drained && queued < want) {
        auto pcm = std::make_shared<Pcm>();
        pcm->channels = s.info.channels;
        pcm->rate = s.info.samplerate;
        pcm->samples.resize(chunk * static_cast<size_t>(s.info.channels));
        int64_t got = s.file->Read(pcm->samples.data(), static_cast<int64_t>(chunk));
        if (got <= 0) {
            // 0 passes means forever and is never counted down. A count of 3 goes to 2 and then 1,
            // and at 1 the end of the file is final, which makes three passes.
            bool again = s.passesLeft == 0 || s.passesLeft > 1;
            // Rewinding needs something to have been read in this pass. Otherwise a file that
            // yields no frames would be rewound endlessly within this loop.
            if (again && s.readFrames > 0 && s.file->Seek(0)) {
                if (s.passesLeft > 1)
                    --s.passesLeft;
                s.readFrames = 0;
                continue;
            }
            s.drained = true;
            break;
        }
        // The last read of a pass is usually short. The buffer is cut to what arrived so that no
        // silence is played before the next pass.
        pcm->samples.resize(static_cast<size_t>(got) * static_cast<size_t>(s.info.channels));
        s.readFrames += static_cast<size_t>(got);
        s.queued.push_back(static_cast<size_t>(got));
        queued += static_cast<size_t>(got);
        B()->Queue(s.voice, pcm);
    }
}

// Refills a stream; the game's per-frame status and position calls run this.
void ServeStream(AilStream& s)
{
    if (!B() || s.voice < 0)
        return;
    // Finished buffers are counted even when the stream is not playing, so a paused stream's
    // position is still right.
    int done = B()->TakeProcessed(s.voice);
    for (int i = 0; i < done && !s.queued.empty(); ++i) {
        s.playedFrames += s.queued.front();
        s.queued.pop_front();
    }
    // Chunks do not span two passes, so the total lands on the length when a pass ends. If a
    // 30000-frame sound was read as 11025, 11025 and 7950, their sum wraps to 0. A length of 0 is
    // skipped, as it cannot be divided by.
    if (s.info.frames > 0)
        s.playedFrames %= static_cast<size_t>(s.info.frames);
    if (s.status != SMP_PLAYING)
        return;
    FillStream(s);
    // The refill comes before this test. A voice that is still silent is finished only if the
    // decoder has nothing left and each queued chunk was counted as played; otherwise it merely
    // starved and is started again.
    if (!B()->Playing(s.voice)) {
        if (s.drained && s.queued.empty())
            s.status = SMP_DONE;
        else
            B()->Play(s.voice);  // ran dry before the refill
    }
}

void SeekStream(AilStream& s, int64_t frame)
{
    if (!s.file)
        return;
    frame = std::clamp<int64_t>(frame, 0, s.info.frames);
    // The file is moved before anything else is touched, so a failed seek leaves the current
    // playback and its queue as they were.
    if (!s.file->Seek(frame))
        return;
    if (B() && s.voice >= 0)
        B()->Stop(s.voice);
    // The local queue must be emptied together with the voice's own. Leftover entries would be
    // credited to the new chunks and shift the reported position.
    s.queued.clear();
    s.playedFrames = static_cast<size_t>(frame);
    s.readFrames = static_cast<size_t>(frame);
    s.drained = false;
    // Only a playing stream is refilled at once. A paused or finished one just remembers the new
    // place and is filled when it next plays.
    if (s.status == SMP_PLAYING) {
        FillStream(s);
        B()->Play(s.voice);
    }
}

// Frames of the finished chunks plus the back end's place inside the current one. The value is
// fresh only after ServeStream, which moves finished chunks into `playedFrames`.
double StreamSeconds(AilStream& s)
{
    if (s.info.samplerate <= 0)
        return 0;
    double head = B() && s.voice >= 0 ? B()->HeadOffset(s.voice) : 0;
    return static_cast<double>(s.playedFrames) / s.info.samplerate + head;
}

// Deletes each handle through the set of its own type, which matters because these types have no
// virtual destructor. It must run while the back end is still set, since DeleteVoice needs it.
void CloseAll()
{
    Layer& l = L();
    for (AilSample* s : l.samples) {
        DeleteVoice(*s);
        delete s;
    }
    for (AilObject3D* o : l.objects) {
        DeleteVoice(*o);
        delete o;
    }
    for (AilStream* s : l.streams) {
        DeleteVoice(*s);
        delete s;
    }
    l.samples.clear();
    l.objects.clear();
    l.streams.clear();
}

// Finds a sound below the file root. On failure the error text is already set, so callers just
// return their own failure value.
std::optional<std::filesystem::path> ResolveSound(const char* filename)
{
    if (!filename || !*filename) {
        Fail("no file name");
        return std::nullopt;
    }
    std::string refusal;
    auto path = PathResolver(L().root).ResolveFile(filename, &refusal);
    if (!path)
        Fail(std::string("cannot open \"") + filename + "\"" + (refusal.empty() ? "" : ": " + refusal));
    return path;
}

// Largest sound file read whole into memory.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

// The bytes of the ledger block holding p from p on, or 0 when p is not ours.
size_t BytesAt(const void* p)
{
    auto& ledger = L().ledger;
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
    // The candidate is the last block starting at or before p, one step back from the first that
    // starts after it. For a block at 1000 of 100 bytes, 1040 gives 60 and 1100 gives 0, as it is
    // one past the end.
    auto it = ledger.upper_bound(at);
    if (it == ledger.begin())
        return 0;
    --it;
    if (at >= it->first + it->second)
        return 0;
    return it->first + it->second - at;
}

// Copies into a ledger block, so the caller frees the result with AIL_mem_free_lock and can pass
// it back to the calls that size an image with BytesAt. Null when the allocation fails.
void* Keep(const void* bytes, size_t size)
{
    void* p = AIL_mem_alloc_lock(static_cast<U32>(size));
    if (p)
        std::memcpy(p, bytes, size);
    return p;
}

}  // namespace

// Only the next AIL_quick_startup looks at this; a back end that is already running is not
// swapped. The caller keeps ownership.
void InstallBackend(AudioBackend* backend) { L().installed = backend; }
AudioBackend* InstalledBackend() { return L().installed; }
void SetFileRoot(const std::filesystem::path& root) { L().root = root; }
LedgerState Ledger() { return L().counts; }

}  // namespace platform::audio

using namespace platform::audio;

// --- Start-up and shutdown

char* AIL_set_redist_directory(const char* dir)
{
    Rec("AIL_set_redist_directory", {}, dir ? dir : "");
    L().redist = dir ? dir : "";
    // The pointer leads into the stored string and holds until the directory is set again.
    return L().redist.data();
}

// Opens no device and cannot fail; voices and providers come only with AIL_quick_startup.
S32 AIL_startup()
{
    Rec("AIL_startup", {});
    L().started = true;
    return 1;
}

void AIL_shutdown()
{
    Rec("AIL_shutdown", {});
    AIL_quick_shutdown();
    L().started = false;
}

S32 AIL_quick_startup(S32 use_digital, S32 use_MIDI, U32 output_rate, S32 output_bits, S32 output_channels)
{
    Rec("AIL_quick_startup", {double(use_digital), double(use_MIDI), double(output_rate), double(output_bits),
                              double(output_channels)});
    Layer& l = L();
    // A repeated quick start succeeds without touching the running back end, so existing handles
    // and provider settings survive it.
    if (l.backend)
        return 1;
    std::string reason;
    AudioBackend* b = StartBackend(&reason);
    if (!b) {
        Fail(reason);
        return 0;
    }
    // Ownership is taken only of a back end made for this start. Taking the installed one would
    // delete an object that belongs to its installer.
    if (b != l.installed)
        l.owned.reset(b);
    l.backend = b;
    l.providers.clear();
    for (const std::string& name : b->ProviderNames())
        l.providers.push_back(Provider{name});
    return 1;
}

void AIL_quick_handles(HDIGDRIVER* pdig, HMDIDRIVER* pmdi, HDLSDEVICE* pdls)
{
    Rec("AIL_quick_handles", {});
    if (pdig)
        *pdig = B() ? &L().driver : nullptr;
    // There is no MIDI or DLS support, so these handles are cleared rather than left holding
    // whatever the caller had in them.
    if (pmdi)
        *pmdi = nullptr;
    if (pdls)
        *pdls = nullptr;
}

void AIL_quick_shutdown()
{
    Rec("AIL_quick_shutdown", {});
    Layer& l = L();
    if (!l.backend)
        return;
    // The handles go first because giving up their voices needs a working back end. Every handle
    // the caller still holds is invalid afterwards and is refused by the set lookups. Calling this
    // twice does nothing more.
    CloseAll();
    l.backend->Shutdown();
    l.backend = nullptr;
    l.owned.reset();
    l.providers.clear();
}

void AIL_waveOutClose(HDIGDRIVER dig)
{
    Rec("AIL_waveOutClose", {H(dig)});
}

// Points into the stored text, so it must be read or copied before another call fails and replaces
// it.
char* AIL_last_error() { return L().lastError.data(); }

// --- 3D providers

S32 AIL_enumerate_3D_providers(HPROENUM* next, HPROVIDER* dest, char** name)
{
    Rec("AIL_enumerate_3D_providers", {next ? double(*next) : -1});
    Layer& l = L();
    if (!next || *next >= l.providers.size())
        return 0;
    // `next` is a plain index that starts at 0 and moves on with each call, while the handle given
    // out is one more: the first call returns handle 1 and leaves `next` at 1.
    HPROENUM i = (*next)++;
    l.enumNames.resize(l.providers.size());
    l.enumNames[i] = l.providers[i].name;
    if (dest)
        *dest = i + 1;
    if (name)
        *name = l.enumNames[i].data();
    return 1;
}

M3DRESULT AIL_open_3D_provider(HPROVIDER lib)
{
    Rec("AIL_open_3D_provider", {double(lib)});
    Provider* p = Prov(lib);
    if (!p || !B())
        return M3D_NOTFOUND;
    // Opening an open provider again succeeds without asking the back end. The back end counts
    // providers from 0, hence the minus one.
    if (!p->open && !B()->OpenProvider(lib - 1)) {
        Fail("provider \"" + p->name + "\" does not open");
        return M3D_INTERNAL_ERR;
    }
    p->open = true;
    return M3D_NOERR;
}

void AIL_close_3D_provider(HPROVIDER lib)
{
    Rec("AIL_close_3D_provider", {double(lib)});
    // Handles made on it stay valid until released (or the layer shuts down),
    // so no caller is left holding a pointer that could be handed out again.
    if (Provider* p = Prov(lib))
        p->open = false;
}

void AIL_set_3D_speaker_type(HPROVIDER lib, S32 speaker_type)
{
    Rec("AIL_set_3D_speaker_type", {double(lib), double(speaker_type)});
    if (Provider* p = Prov(lib); p && p->open)
        p->speaker = speaker_type;
}

S32 AIL_3D_speaker_type(HPROVIDER lib)
{
    Rec("AIL_3D_speaker_type", {double(lib)});
    Provider* p = Prov(lib);
    return p && p->open ? p->speaker : 0;
}

// No provider here has room effects.
void AIL_set_3D_room_type(HPROVIDER lib, S32 room_type)
{
    Rec("AIL_set_3D_room_type", {double(lib), double(room_type)});
}

S32 AIL_3D_room_type(HPROVIDER lib)
{
    Rec("AIL_3D_room_type", {double(lib)});
    return AIL_NO_ROOM_TYPE;
}

void AIL_set_3D_distance_factor(HPROVIDER lib, F32 factor)
{
    Rec("AIL_set_3D_distance_factor", {double(lib), factor});
    if (Provider* p = Prov(lib); p && p->open)
        p->distanceFactor = factor;
}

// Unlike the speaker type, this is answered for a closed provider as well; only an unknown handle
// gives 0.
F32 AIL_3D_distance_factor(HPROVIDER lib)
{
    Provider* p = Prov(lib);
    return p ? p->distanceFactor : 0.0f;
}

// --- Listener and 3D objects

H3DPOBJECT AIL_open_3D_listener(HPROVIDER lib)
{
    Rec("AIL_open_3D_listener", {double(lib)});
    Provider* p = Prov(lib);
    if (!p || !p->open) {
        Fail("provider not open");
        return nullptr;
    }
    auto* o = new AilObject3D;
    o->listener = true;
    o->provider = lib;
    // A new listener faces along +z, with +y up from the field's default. AIL_3D_orientation
    // returns the same directions for an unknown handle.
    o->params.front[2] = 1.0f;
    L().objects.insert(o);
    return o;
}

void AIL_close_3D_listener(H3DPOBJECT listener)
{
    Rec("AIL_close_3D_listener", {H(listener)});
    if (AilObject3D* o = Object(listener); o && o->listener) {
        L().objects.erase(o);
        delete o;
    }
}

// Sends the listener's whole state each time, since a position, velocity or orientation call
// changes just one part of it. Listener changes must come here and not to Apply, which does
// nothing without a voice.
static void PushListener(AilObject3D& o)
{
    ListenerParams p;
    std::copy_n(o.params.position, 3, p.position);
    std::copy_n(o.params.velocity, 3, p.velocity);
    std::copy_n(o.params.front, 3, p.front);
    std::copy_n(o.up, 3, p.up);
    L().listener = p;
    if (B())
        B()->SetListener(p);
}

void AIL_set_3D_position(H3DPOBJECT obj, F32 x, F32 y, F32 z)
{
    Rec("AIL_set_3D_position", {H(obj), x, y, z});
    if (AilObject3D* o = Object(obj)) {
        o->params.position[0] = x, o->params.position[1] = y, o->params.position[2] = z;
        o->listener ? PushListener(*o) : Apply(*o);
    }
}

void AIL_set_3D_velocity_vector(H3DPOBJECT obj, F32 dx, F32 dy, F32 dz)
{
    Rec("AIL_set_3D_velocity_vector", {H(obj), dx, dy, dz});
    if (AilObject3D* o = Object(obj)) {
        o->params.velocity[0] = dx, o->params.velocity[1] = dy, o->params.velocity[2] = dz;
        o->listener ? PushListener(*o) : Apply(*o);
    }
}

void AIL_set_3D_orientation(H3DPOBJECT obj, F32 fx, F32 fy, F32 fz, F32 ux, F32 uy, F32 uz)
{
    Rec("AIL_set_3D_orientation", {H(obj), fx, fy, fz, ux, uy, uz});
    if (AilObject3D* o = Object(obj)) {
        o->params.front[0] = fx, o->params.front[1] = fy, o->params.front[2] = fz;
        o->up[0] = ux, o->up[1] = uy, o->up[2] = uz;
        o->listener ? PushListener(*o) : Apply(*o);
    }
}

void AIL_3D_position(H3DPOBJECT obj, F32* x, F32* y, F32* z)
{
    AilObject3D* o = Object(obj);
    F32 v[3] = {0, 0, 0};
    if (o)
        std::copy_n(o->params.position, 3, v);
    if (x)
        *x = v[0];
    if (y)
        *y = v[1];
    if (z)
        *z = v[2];
}

void AIL_3D_velocity(H3DPOBJECT obj, F32* dx, F32* dy, F32* dz)
{
    AilObject3D* o = Object(obj);
    F32 v[3] = {0, 0, 0};
    if (o)
        std::copy_n(o->params.velocity, 3, v);
    if (dx)
        *dx = v[0];
    if (dy)
        *dy = v[1];
    if (dz)
        *dz = v[2];
}

void AIL_3D_orientation(H3DPOBJECT obj, F32* fx, F32* fy, F32* fz, F32* ux, F32* uy, F32* uz)
{
    AilObject3D* o = Object(obj);
    F32 v[6] = {0, 0, 1, 0, 1, 0};
    if (o) {
        std::copy_n(o->params.front, 3, v);
        std::copy_n(o->up, 3, v + 3);
    }
    F32* out[6] = {fx, fy, fz, ux, uy, uz};
    for (int i = 0; i < 6; ++i)
        if (out[i])
            *out[i] = v[i];
}

// --- 3D samples

H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER lib)
{
    Rec("AIL_allocate_3D_sample_handle", {double(lib)});
    Provider* p = Prov(lib);
    if (!p || !p->open) {
        Fail("provider not open");
        return nullptr;
    }
    // The voice is obtained before the object is made, so running out of voices leaves nothing to
    // undo.
    int voice = NewVoice();
    if (voice < 0) {
        Fail("no free sample handle");
        return nullptr;
    }
    auto* o = new AilObject3D;
    o->voice = voice;
    o->provider = lib;
    L().objects.insert(o);
    Apply(*o);
    return o;
}

void AIL_release_3D_sample_handle(H3DSAMPLE s)
{
    Rec("AIL_release_3D_sample_handle", {H(s)});
    if (AilObject3D* o = Sample3D(s)) {
        DeleteVoice(*o);
        L().objects.erase(o);
        delete o;
    }
}

S32 AIL_set_3D_sample_file(H3DSAMPLE s, const void* file_image)
{
    Rec("AIL_set_3D_sample_file", {H(s), file_image ? 1.0 : 0.0});
    AilObject3D* o = Sample3D(s);
    // The call gets no length, so the image must lie in a block from AIL_mem_alloc_lock. Any other
    // pointer has size 0 and is refused before its bytes are read.
    size_t size = BytesAt(file_image);
    Pcm pcm;
    if (!o || !size || !PcmFromWav(static_cast<const uint8_t*>(file_image), size, &pcm)) {
        Fail("not a PCM WAV image");
        return 0;
    }
    if (B())
        B()->Stop(o->voice);
    // Mixed down to one channel, which is why the offset calls count one sample per frame even
    // when the image was stereo.
    o->pcm = std::make_shared<Pcm>(Mono(pcm));
    WavInfo w;
    ReadWavInfo(static_cast<const uint8_t*>(file_image), size, &w);
    o->frameBytes = w.bits / 8;
    // A new image resets the playback rate to its own, dropping a rate set earlier. Volume,
    // distances and cone carry over.
    o->rate = pcm.rate;
    o->status = SMP_DONE;
    o->startOffset = 0;
    SetPitch(*o, pcm.rate);
    return 1;
}

void AIL_start_3D_sample(H3DSAMPLE s)
{
    Rec("AIL_start_3D_sample", {H(s)});
    if (AilObject3D* o = Sample3D(s))
        StartSample(*o);
}

void AIL_stop_3D_sample(H3DSAMPLE s)
{
    Rec("AIL_stop_3D_sample", {H(s)});
    // The status is refreshed first, so a sound that has just run out stays done instead of
    // turning into stopped.
    if (AilObject3D* o = Sample3D(s); o && SampleStatus(*o) == SMP_PLAYING) {
        B()->Pause(o->voice);
        o->status = SMP_STOPPED;
    }
}

U32 AIL_3D_sample_status(H3DSAMPLE s)
{
    AilObject3D* o = Sample3D(s);
    U32 status = o ? SampleStatus(*o) : SMP_FREE;
    Rec("AIL_3D_sample_status", {H(s), double(status)});
    return status;
}

void AIL_set_3D_sample_loop_count(H3DSAMPLE s, U32 loops)
{
    Rec("AIL_set_3D_sample_loop_count", {H(s), double(loops)});
    // Capped at 65536 because each pass is a queue entry, and so that a huge unsigned count cannot
    // turn negative. It takes effect at the next start.
    if (AilObject3D* o = Sample3D(s))
        o->loops = static_cast<S32>(std::min<U32>(loops, 1u << 16));
}

void AIL_set_3D_sample_volume(H3DSAMPLE s, F32 volume)
{
    Rec("AIL_set_3D_sample_volume", {H(s), volume});
    if (AilObject3D* o = Sample3D(s)) {
        o->params.gain = std::clamp(volume, 0.0f, 1.0f);
        Apply(*o);
    }
}

F32 AIL_3D_sample_volume(H3DSAMPLE s)
{
    AilObject3D* o = Sample3D(s);
    return o ? o->params.gain : 0.0f;
}

void AIL_set_3D_sample_playback_rate(H3DSAMPLE s, S32 rate)
{
    Rec("AIL_set_3D_sample_playback_rate", {H(s), double(rate)});
    if (AilObject3D* o = Sample3D(s); o && rate > 0) {
        o->rate = rate;
        // The rate may be set before any sound is loaded. The pitch is then 1, and loading an
        // image later replaces the rate with that image's own.
        SetPitch(*o, o->pcm ? o->pcm->rate : 0);
    }
}

S32 AIL_3D_sample_playback_rate(H3DSAMPLE s)
{
    AilObject3D* o = Sample3D(s);
    return o ? o->rate : 0;
}

// Offsets count one sample of the image's width per frame of the (mono) sound.
void AIL_set_3D_sample_offset(H3DSAMPLE s, U32 offset)
{
    Rec("AIL_set_3D_sample_offset", {H(s), double(offset)});
    // For a 16-bit image at 22050 Hz an offset of 22050 bytes is 11025 frames, or 0.5 s.
    if (AilObject3D* o = Sample3D(s); o && o->pcm)
        SeekSample(*o, static_cast<double>(offset) / o->frameBytes / o->pcm->rate);
}

U32 AIL_3D_sample_offset(H3DSAMPLE s)
{
    AilObject3D* o = Sample3D(s);
    if (!o || !o->pcm)
        return 0;
    // The reverse of the setter. Cutting to whole frames before multiplying keeps the result on a
    // frame boundary.
    return static_cast<U32>(SampleSeconds(*o) * o->pcm->rate) * static_cast<U32>(o->frameBytes);
}

void AIL_set_3D_sample_distances(H3DSAMPLE s, F32 max_dist, F32 min_dist)
{
    Rec("AIL_set_3D_sample_distances", {H(s), max_dist, min_dist});
    if (AilObject3D* o = Sample3D(s)) {
        o->params.maxDistance = max_dist;
        o->params.minDistance = min_dist;
        Apply(*o);
    }
}

void AIL_3D_sample_distances(H3DSAMPLE s, F32* max_dist, F32* min_dist)
{
    AilObject3D* o = Sample3D(s);
    if (max_dist)
        *max_dist = o ? o->params.maxDistance : 0.0f;
    if (min_dist)
        *min_dist = o ? o->params.minDistance : 0.0f;
}

void AIL_set_3D_sample_cone(H3DSAMPLE s, F32 inner_angle, F32 outer_angle, F32 outer_volume)
{
    Rec("AIL_set_3D_sample_cone", {H(s), inner_angle, outer_angle, outer_volume});
    if (AilObject3D* o = Sample3D(s)) {
        o->params.cone = true;
        o->params.coneInner = inner_angle;
        o->params.coneOuter = outer_angle;
        o->params.coneOuterGain = outer_volume;
        Apply(*o);
    }
}

void AIL_3D_sample_cone(H3DSAMPLE s, F32* inner_angle, F32* outer_angle, F32* outer_volume)
{
    AilObject3D* o = Sample3D(s);
    if (inner_angle)
        *inner_angle = o ? o->params.coneInner : 0.0f;
    if (outer_angle)
        *outer_angle = o ? o->params.coneOuter : 0.0f;
    if (outer_volume)
        *outer_volume = o ? o->params.coneOuterGain : 0.0f;
}

// Effects level, occlusion and obstruction are kept and read back; no output here renders them.
#define VLTR_AIL_STORED_3D(setter, getter, field)                                                                      \
    void setter(H3DSAMPLE s, F32 value)                                                                                \
    {                                                                                                                  \
        Rec(#setter, {H(s), value});                                                                                   \
        if (AilObject3D* o = Sample3D(s))                                                                              \
            o->field = value;                                                                                          \
    }                                                                                                                  \
    F32 getter(H3DSAMPLE s)                                                                                            \
    {                                                                                                                  \
        AilObject3D* o = Sample3D(s);                                                                                  \
        return o ? o->field : 0.0f;                                                                                    \
    }
// Each use defines a setter and getter pair over one AilVoice field. The setter does not call
// Apply, as these values are not part of the parameters given to the back end.
VLTR_AIL_STORED_3D(AIL_set_3D_sample_effects_level, AIL_3D_sample_effects_level, effects)
VLTR_AIL_STORED_3D(AIL_set_3D_sample_occlusion, AIL_3D_sample_occlusion, occlusion)
VLTR_AIL_STORED_3D(AIL_set_3D_sample_obstruction, AIL_3D_sample_obstruction, obstruction)
#undef VLTR_AIL_STORED_3D

S32 AIL_set_3D_sample_preference(H3DSAMPLE s, const char* name, const void*)
{
    // No preference is supported: the request is recorded and 0 returned, whatever the name.
    Rec("AIL_set_3D_sample_preference", {H(s)}, name ? name : "");
    return 0;
}

S32 AIL_3D_sample_attribute(H3DSAMPLE s, const char* name, void*)
{
    Rec("AIL_3D_sample_attribute", {H(s)}, name ? name : "");
    return 0;
}

// --- 2D samples

HSAMPLE AIL_allocate_file_sample(HDIGDRIVER dig, const void* file_image, S32 block)
{
    Rec("AIL_allocate_file_sample", {H(dig), file_image ? 1.0 : 0.0, double(block)});
    size_t size = BytesAt(file_image);
    Pcm pcm;
    std::string reason;
    if (!dig || !B() || !size || !DecodeImage(static_cast<const uint8_t*>(file_image), size, &pcm, &reason)) {
        // The reason is filled only by the decoder. When an earlier test failed it is still empty,
        // and the general text is used instead.
        Fail(reason.empty() ? "no driver or no sound image" : reason);
        return nullptr;
    }
    int voice = NewVoice();
    if (voice < 0) {
        Fail("no free sample handle");
        return nullptr;
    }
    auto* s = new AilSample;
    s->voice = voice;
    // Placed relative to the listener, so the panning position from SetLevels is not affected by
    // where the listener stands.
    s->params.relative = true;
    // Read before the next line moves the decoded sound away.
    s->rate = pcm.rate;
    s->pcm = std::make_shared<Pcm>(std::move(pcm));
    L().samples.insert(s);
    Apply(*s);
    return s;
}

void AIL_release_sample_handle(HSAMPLE s)
{
    Rec("AIL_release_sample_handle", {H(s)});
    if (AilSample* p = Sample(s)) {
        DeleteVoice(*p);
        L().samples.erase(p);
        delete p;
    }
}

void AIL_start_sample(HSAMPLE s)
{
    Rec("AIL_start_sample", {H(s)});
    if (AilSample* p = Sample(s))
        StartSample(*p);
}

void AIL_stop_sample(HSAMPLE s)
{
    Rec("AIL_stop_sample", {H(s)});
    if (AilSample* p = Sample(s); p && SampleStatus(*p) == SMP_PLAYING) {
        B()->Pause(p->voice);
        p->status = SMP_STOPPED;
    }
}

U32 AIL_sample_status(HSAMPLE s)
{
    AilSample* p = Sample(s);
    U32 status = p ? SampleStatus(*p) : SMP_FREE;
    Rec("AIL_sample_status", {H(s), double(status)});
    return status;
}

void AIL_set_sample_loop_count(HSAMPLE s, S32 loops)
{
    Rec("AIL_set_sample_loop_count", {H(s), double(loops)});
    if (AilSample* p = Sample(s))
        p->loops = std::clamp(loops, 0, 1 << 16);
}

static void SetLevels(AilVoice& v, F32 left, F32 right)
{
    v.left = std::clamp(left, 0.0f, 1.0f);
    v.right = std::clamp(right, 0.0f, 1.0f);
    // A 2D voice sits at the listener, panned between the two levels.
    float sum = v.left + v.right;
    v.params.gain = std::max(v.left, v.right);
    v.params.position[0] = sum > 0 ? (v.right - v.left) / sum : 0.0f;
    Apply(v);
}

void AIL_set_sample_volume_levels(HSAMPLE s, F32 left, F32 right)
{
    Rec("AIL_set_sample_volume_levels", {H(s), left, right});
    if (AilSample* p = Sample(s))
        SetLevels(*p, left, right);
}

void AIL_sample_volume_levels(HSAMPLE s, F32* left, F32* right)
{
    AilSample* p = Sample(s);
    if (left)
        *left = p ? p->left : 0.0f;
    if (right)
        *right = p ? p->right : 0.0f;
}

void AIL_set_sample_playback_rate(HSAMPLE s, S32 rate)
{
    Rec("AIL_set_sample_playback_rate", {H(s), double(rate)});
    if (AilSample* p = Sample(s); p && rate > 0) {
        p->rate = rate;
        SetPitch(*p, p->pcm ? p->pcm->rate : 0);
    }
}

S32 AIL_sample_playback_rate(HSAMPLE s)
{
    AilSample* p = Sample(s);
    return p ? p->rate : 0;
}

void AIL_set_sample_ms_position(HSAMPLE s, S32 ms)
{
    Rec("AIL_set_sample_ms_position", {H(s), double(ms)});
    // A negative time ends up at the start, as SeekSample limits it.
    if (AilSample* p = Sample(s))
        SeekSample(*p, ms / 1000.0);
}

void AIL_sample_ms_position(HSAMPLE s, S32* total_ms, S32* current_ms)
{
    AilSample* p = Sample(s);
    if (total_ms)
        *total_ms = p && p->pcm ? static_cast<S32>(p->pcm->Seconds() * 1000.0) : 0;
    if (current_ms)
        *current_ms = p ? static_cast<S32>(SampleSeconds(*p) * 1000.0) : 0;
}

void AIL_set_sample_position(HSAMPLE s, U32 pos)
{
    Rec("AIL_set_sample_position", {H(s), double(pos)});
    // Positions count bytes of 16-bit sound with all channels: 88200 bytes of 44100 Hz stereo are
    // 22050 frames, or 0.5 s.
    if (AilSample* p = Sample(s); p && p->pcm)
        SeekSample(*p, pos / (2.0 * p->pcm->channels) / p->pcm->rate);
}

// --- Streams

HSTREAM AIL_open_stream(HDIGDRIVER dig, const char* filename, S32 stream_mem)
{
    Rec("AIL_open_stream", {H(dig), double(stream_mem)}, filename ? filename : "");
    if (!dig || !B()) {
        Fail("no driver");
        return nullptr;
    }
    auto path = ResolveSound(filename);
    if (!path)
        return nullptr;
    std::string why;
    std::unique_ptr<SoundReader> file = OpenSoundFile(*path, &why);
    if (!file) {
        Fail(std::string("cannot decode \"") + filename + "\": " + why);
        return nullptr;
    }
    int voice = NewVoice();
    if (voice < 0) {
        Fail("no free stream handle");
        return nullptr;
    }
    auto* s = new AilStream;
    s->voice = voice;
    s->info.channels = file->channels;
    s->info.samplerate = file->rate;
    s->info.frames = file->frames;
    s->file = std::move(file);
    // The playback rate starts as the file's own, which plays it at its natural pitch.
    s->rate = s->info.samplerate;
    s->params.relative = true;
    L().streams.insert(s);
    Apply(*s);
    return s;
}

void AIL_close_stream(HSTREAM s)
{
    Rec("AIL_close_stream", {H(s)});
    if (AilStream* p = Stream(s)) {
        DeleteVoice(*p);
        L().streams.erase(p);
        delete p;
    }
}

void AIL_start_stream(HSTREAM s)
{
    Rec("AIL_start_stream", {H(s)});
    AilStream* p = Stream(s);
    if (!p)
        return;
    p->passesLeft = p->loops;
    // Status and passes are set before the seek, because SeekStream fills the queue and plays only
    // when the stream counts as playing. Starting therefore always goes back to the first frame.
    p->status = SMP_PLAYING;
    SeekStream(*p, 0);
}

void AIL_pause_stream(HSTREAM s, S32 onoff)
{
    Rec("AIL_pause_stream", {H(s), double(onoff)});
    AilStream* p = Stream(s);
    if (!p || !B())
        return;
    if (onoff && p->status == SMP_PLAYING) {
        B()->Pause(p->voice);
        p->status = SMP_STOPPED;
    } else if (!onoff && p->status == SMP_STOPPED) {
        p->status = SMP_PLAYING;
        B()->Play(p->voice);
        // A seek made while paused leaves the queue empty, and then Play above has nothing to
        // play. Serving the stream here fills it and starts the voice again.
        ServeStream(*p);
    }
}

S32 AIL_stream_status(HSTREAM s)
{
    AilStream* p = Stream(s);
    // This poll keeps the stream alive: it refills the queue and notices the end. It comes before
    // the status is read, so the answer reflects it.
    if (p)
        ServeStream(*p);
    S32 status = p ? static_cast<S32>(p->status) : -1;
    Rec("AIL_stream_status", {H(s), double(status)});
    return status;
}

void AIL_set_stream_loop_count(HSTREAM s, S32 count)
{
    Rec("AIL_set_stream_loop_count", {H(s), double(count)});
    if (AilStream* p = Stream(s)) {
        p->loops = std::max(count, 0);
        // Applies to a playing stream as well, counting the pass now being decoded as the first of
        // the new number.
        p->passesLeft = p->loops;
    }
}

void AIL_set_stream_volume_levels(HSTREAM s, F32 left, F32 right)
{
    Rec("AIL_set_stream_volume_levels", {H(s), left, right});
    if (AilStream* p = Stream(s))
        SetLevels(*p, left, right);
}

void AIL_stream_volume_levels(HSTREAM s, F32* left, F32* right)
{
    AilStream* p = Stream(s);
    if (left)
        *left = p ? p->left : 0.0f;
    if (right)
        *right = p ? p->right : 0.0f;
}

void AIL_set_stream_playback_rate(HSTREAM s, S32 rate)
{
    Rec("AIL_set_stream_playback_rate", {H(s), double(rate)});
    if (AilStream* p = Stream(s); p && rate > 0) {
        p->rate = rate;
        SetPitch(*p, p->info.samplerate);
    }
}

S32 AIL_stream_playback_rate(HSTREAM s)
{
    AilStream* p = Stream(s);
    return p ? p->rate : 0;
}

void AIL_set_stream_ms_position(HSTREAM s, S32 ms)
{
    Rec("AIL_set_stream_ms_position", {H(s), double(ms)});
    // Widened to 64 bits before multiplying, since milliseconds times the rate soon passes 32
    // bits. 1500 ms at 44100 Hz is frame 66150; SeekStream limits it to the length.
    if (AilStream* p = Stream(s))
        SeekStream(*p, static_cast<int64_t>(std::max(ms, 0)) * p->info.samplerate / 1000);
}

void AIL_stream_ms_position(HSTREAM s, S32* total_ms, S32* current_ms)
{
    AilStream* p = Stream(s);
    if (p)
        ServeStream(*p);
    if (total_ms)
        *total_ms = p ? static_cast<S32>(p->info.frames * 1000 / p->info.samplerate) : 0;
    if (current_ms)
        *current_ms = p ? static_cast<S32>(StreamSeconds(*p) * 1000.0) : 0;
}

// Stream positions count bytes of the decoded 16-bit sound.
void AIL_set_stream_position(HSTREAM s, S32 offset)
{
    Rec("AIL_set_stream_position", {H(s), double(offset)});
    // Two bytes per sample and channel: offset 400000 in a stereo stream is frame 100000. An
    // offset inside a frame is rounded down to its start.
    if (AilStream* p = Stream(s))
        SeekStream(*p, std::max(offset, 0) / (2 * p->info.channels));
}

S32 AIL_stream_position(HSTREAM s)
{
    AilStream* p = Stream(s);
    if (!p)
        return 0;
    ServeStream(*p);
    return static_cast<S32>(StreamSeconds(*p) * p->info.samplerate) * 2 * p->info.channels;
}

// --- Sound files and their memory

S32 AIL_file_size(const char* filename)
{
    Rec("AIL_file_size", {}, filename ? filename : "");
    auto path = ResolveSound(filename);
    if (!path)
        return -1;
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(*path, ec);
    // The cap also guarantees that the size fits the signed 32-bit result, where -1 is reserved
    // for failure.
    if (ec || size > kMaxFileBytes) {
        Fail(std::string("cannot size \"") + filename + "\"");
        return -1;
    }
    return static_cast<S32>(size);
}

void* AIL_file_read(const char* filename, void* dest)
{
    Rec("AIL_file_read", {dest ? 1.0 : 0.0}, filename ? filename : "");
    auto path = ResolveSound(filename);
    if (!path)
        return nullptr;
    // Held to the sound folder again: the name may have become a link since.
    std::string bytes;
    // An empty file counts as a failure here, although AIL_file_size reports it as 0.
    if (!ReadCheckedFile(path->string(), FileReadRule{kMaxFileBytes, L().root.string()}, &bytes) || bytes.empty()) {
        Fail(std::string("cannot read \"") + filename + "\"");
        return nullptr;
    }
    if (dest) {
        // The caller sized its buffer with AIL_file_size.
        std::memcpy(dest, bytes.data(), bytes.size());
        return dest;
    }
    // Without a buffer from the caller the bytes go into a ledger block, which the caller must
    // release with AIL_mem_free_lock.
    return Keep(bytes.data(), bytes.size());
}

S32 AIL_file_type(const void* data, U32 size)
{
    auto* p = static_cast<const uint8_t*>(data);
    WavInfo w;
    S32 type = AILFILETYPE_UNKNOWN;
    // A readable WAV header settles the matter: one in neither of the two known formats stays
    // unknown and is not tried as MPEG.
    if (ReadWavInfo(p, size, &w))
        type = w.format == WAVE_FORMAT_PCM ? AILFILETYPE_PCM_WAV
             : w.format == WAVE_FORMAT_IMA_ADPCM ? AILFILETYPE_ADPCM_WAV : AILFILETYPE_UNKNOWN;
    else if (LooksLikeMpeg(p, size))
        type = AILFILETYPE_MPEG_L3_AUDIO;
    Rec("AIL_file_type", {double(size), double(type)});
    return type;
}

S32 AIL_WAV_info(const void* data, AILSOUNDINFO* info)
{
    Rec("AIL_WAV_info", {data ? 1.0 : 0.0});
    size_t size = BytesAt(data);
    WavInfo w;
    if (!size || !info || !ReadWavInfo(static_cast<const uint8_t*>(data), size, &w))
        return 0;
    auto* base = static_cast<const uint8_t*>(data);
    info->format = w.format;
    // Points into the caller's image, with no copy made, so the image must outlive the info.
    info->data_ptr = base + w.dataOffset;
    info->data_len = w.dataLength;
    info->rate = w.rate;
    info->bits = w.bits;
    info->channels = w.channels;
    info->samples = w.frames;
    info->block_size = w.blockAlign;
    // Keeps the start of the whole image, header included, because AIL_decompress_ADPCM decodes
    // from there and not from `data_ptr`.
    info->initial_ptr = data;
    return 1;
}

// Decodes a complete sound image and returns it as a WAV image in a ledger block, which the caller
// frees. The output pointer is written only on success, while the size is optional.
static S32 DecodeTo(const void* image, size_t size, void** outdata, U32* outsize)
{
    Pcm pcm;
    std::string reason;
    if (!image || !size || !outdata || !DecodeImage(static_cast<const uint8_t*>(image), size, &pcm, &reason)) {
        Fail(reason.empty() ? "nothing to decode" : reason);
        return 0;
    }
    std::vector<uint8_t> wav = WavImage(pcm);
    void* p = Keep(wav.data(), wav.size());
    if (!p)
        return 0;
    *outdata = p;
    if (outsize)
        *outsize = static_cast<U32>(wav.size());
    return 1;
}

S32 AIL_decompress_ADPCM(const AILSOUNDINFO* info, void** outdata, U32* outsize)
{
    Rec("AIL_decompress_ADPCM", {});
    if (!info || info->format != WAVE_FORMAT_IMA_ADPCM) {
        Fail("not IMA ADPCM");
        return 0;
    }
    // The length comes from the ledger rather than from the info, so the image must still be an
    // allocated block; once freed, its size is 0 and the call fails.
    return DecodeTo(info->initial_ptr, BytesAt(info->initial_ptr), outdata, outsize);
}

S32 AIL_decompress_ASI(const void* indata, U32 insize, const char* filename, void** outdata, U32* outsize, void*)
{
    Rec("AIL_decompress_ASI", {double(insize)}, filename ? filename : "");
    // Never past the block the data lives in.
    size_t size = std::min<size_t>(insize, BytesAt(indata));
    // The file name is only recorded. The format is judged from the bytes.
    return DecodeTo(indata, size, outdata, outsize);
}

void* AIL_mem_alloc_lock(U32 size)
{
    Layer& l = L();
    // At least one byte, so that even a request for 0 gets a block of its own that BytesAt and the
    // free call can find.
    void* p = std::malloc(std::max<U32>(size, 1));
    if (!p)
        return nullptr;
    l.ledger[reinterpret_cast<uintptr_t>(p)] = std::max<U32>(size, 1);
    ++l.counts.allocations;
    ++l.counts.liveBlocks;
    l.counts.liveBytes += size;
    return p;
}

void AIL_mem_free_lock(void* ptr)
{
    Rec("AIL_mem_free_lock", {ptr ? 1.0 : 0.0});
    if (!ptr)
        return;
    Layer& l = L();
    auto it = l.ledger.find(reinterpret_cast<uintptr_t>(ptr));
    // An address that does not start a live block, such as a second free or a pointer into the
    // middle, is counted and left alone instead of reaching free().
    if (it == l.ledger.end()) {
        ++l.counts.badFrees;
        return;
    }
    --l.counts.liveBlocks;
    // Limited to what is left, so the unsigned total cannot wrap below zero.
    l.counts.liveBytes -= std::min(l.counts.liveBytes, it->second);
    l.ledger.erase(it);
    std::free(ptr);
}
