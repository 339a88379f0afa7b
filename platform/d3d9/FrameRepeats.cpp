#include "platform/d3d9/FrameRepeats.h"

#include <atomic>
#include <cstring>

namespace platform::d3d9 {

namespace {

std::atomic<uint64_t> g_drawn{0}, g_kept{0};

constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ULL;

uint64_t Rotl(uint64_t v, int n) { return (v << n) | (v >> (64 - n)); }

uint64_t MixWord(uint64_t h, uint64_t v)
{
    v *= 0x87C37B91114253D5ULL;
    v = Rotl(v, 31);
    v *= 0x4CF5AD432745937FULL;
    h ^= v;
    h = Rotl(h, 27);
    return h * 5 + 0x52DCE729;
}

uint64_t MixBytesInto(uint64_t h, const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = MixWord(h, w);
    }
    if (i < size) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, size - i);
        h = MixWord(h, w);
    }
    return MixWord(h, size);
}

template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class K, class V>
bool SameMap(const std::map<K, V>& a, const std::map<K, V>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !SameBytes(i->second, j->second))
            return false;
    }
    return true;
}

bool SameState(const DeviceState& a, const DeviceState& b)
{
    return a.renderStates == b.renderStates && a.stageStates == b.stageStates &&
           a.samplerStates == b.samplerStates && SameBytes(a.viewport, b.viewport) &&
           SameBytes(a.material, b.material) && a.softwareVertexProcessing == b.softwareVertexProcessing &&
           a.fvf == b.fvf && a.lightEnabled == b.lightEnabled && SameMap(a.transforms, b.transforms) &&
           SameMap(a.lights, b.lights) && a.vsConstants == b.vsConstants && a.psConstants == b.psConstants;
}

// A held call keeps what it names alive until it is drawn or dropped.
void Keep(IUnknown9* object)
{
    if (object)
        object->AddRef();
}

void LetGo(IUnknown9* object)
{
    if (object)
        object->Release();
}

}  // namespace

WindowFrameCounts CountedWindowFrames() { return {g_drawn.load(), g_kept.load()}; }

uint64_t TextureRevisionDigest(const DrawCall& call)
{
    uint64_t h = kSeed;
    for (size_t stage = 0; stage < call.textures.size(); ++stage) {
        const SurfaceChain* chain = call.textures[stage];
        if (!chain)
            continue;
        h = MixWord(h, stage);
        for (UINT f = 0; f < chain->Faces(); ++f)
            for (UINT l = 0; l < chain->Levels(); ++l) {
                const Surface* s = chain->At(f, l);
                h = MixWord(h, s ? s->Revision() : 0);
            }
    }
    return h;
}

FrameRepeats::FrameRepeats(std::unique_ptr<DeviceBackend> drawer) : m_drawer(std::move(drawer)), m_digest(kSeed) {}

FrameRepeats::~FrameRepeats() { Drop(); }

void FrameRepeats::Hold(Held held)
{
    Keep(held.colour);
    Keep(held.depth);
    for (IDirect3DBaseTexture9* owner : held.call.owners)
        Keep(owner);
    m_held.push_back(std::move(held));
}

void FrameRepeats::LetGoOf(std::vector<Held>& held)
{
    for (Held& h : held) {
        LetGo(h.colour);
        LetGo(h.depth);
        for (IDirect3DBaseTexture9* owner : h.call.owners)
            LetGo(owner);
    }
    held.clear();
}

void FrameRepeats::Drop()
{
    std::vector<Held> dropped;
    dropped.swap(m_held);
    LetGoOf(dropped);
}

void FrameRepeats::Mix(uint64_t value) { m_digest = MixWord(m_digest, value); }

void FrameRepeats::MixBytes(const void* bytes, size_t size) { m_digest = MixBytesInto(m_digest, bytes, size); }

uint64_t FrameRepeats::StateDigest(const DeviceState& state)
{
    if (m_lastState && SameState(*m_lastState, state))
        return m_lastStateDigest;
    uint64_t h = kSeed;
    h = MixBytesInto(h, state.renderStates.data(), sizeof(state.renderStates));
    h = MixBytesInto(h, state.stageStates.data(), sizeof(state.stageStates));
    h = MixBytesInto(h, state.samplerStates.data(), sizeof(state.samplerStates));
    h = MixBytesInto(h, &state.viewport, sizeof(state.viewport));
    h = MixBytesInto(h, &state.material, sizeof(state.material));
    for (const auto& [which, matrix] : state.transforms)
        h = MixBytesInto(MixWord(h, which), &matrix, sizeof(matrix));
    for (const auto& [index, light] : state.lights)
        h = MixBytesInto(MixWord(h, index), &light, sizeof(light));
    for (const auto& [index, on] : state.lightEnabled)
        h = MixWord(MixWord(h, index), on);
    h = MixWord(MixWord(h, state.softwareVertexProcessing), state.fvf);
    h = MixBytesInto(h, state.vsConstants.data(), state.vsConstants.size() * sizeof(float));
    h = MixBytesInto(h, state.psConstants.data(), state.psConstants.size() * sizeof(float));
    m_lastState = std::make_shared<const DeviceState>(state);
    m_lastStateDigest = h;
    return h;
}

void FrameRepeats::SetTarget(Surface* colour, Surface* depth)
{
    m_target = colour;
    Mix(1);
    Mix(reinterpret_cast<uintptr_t>(colour));
    Mix(reinterpret_cast<uintptr_t>(depth));
    if (!colour || colour != m_backBuffer)
        NotPlain();
    if (!m_holding) {
        m_drawer->SetTarget(colour, depth);
        return;
    }
    Held held;
    held.kind = Held::Kind::Target;
    held.colour = colour;
    held.depth = depth;
    Hold(std::move(held));
}

void FrameRepeats::Clear(const DeviceState& state, Surface* target, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil)
{
    Mix(2);
    Mix(reinterpret_cast<uintptr_t>(target));
    Mix(flags);
    Mix(color);
    MixBytes(&z, sizeof(z));
    Mix(stencil);
    MixBytes(&state.viewport, sizeof(state.viewport));
    if (!target || target != m_backBuffer)
        NotPlain();
    if (!m_holding) {
        m_drawer->Clear(state, target, flags, color, z, stencil);
        return;
    }
    StateDigest(state);
    Held held;
    held.kind = Held::Kind::Clear;
    held.state = m_lastState;
    held.colour = target;
    held.flags = flags;
    held.color = color;
    held.z = z;
    held.stencil = stencil;
    Hold(std::move(held));
}

void FrameRepeats::Draw(const DeviceState& state, const DrawCall& call)
{
    if (!m_target || m_target != m_backBuffer)
        NotPlain();
    if (!m_digesting) {
        m_drawer->Draw(state, call);
        return;
    }
    Mix(3);
    Mix(StateDigest(state));
    Mix((uint64_t(call.type) << 32) | call.primitiveCount);
    Mix((uint64_t(call.stride) << 32) | call.vertexCount);
    Mix((uint64_t(call.fvf) << 1) | (call.programmable ? 1 : 0));
    MixBytes(call.vertices.data(), call.vertices.size());
    MixBytes(call.indices.data(), call.indices.size() * sizeof(uint32_t));
    const uint64_t textures = TextureRevisionDigest(call);
    Mix(textures);
    if (!m_holding) {
        m_drawer->Draw(state, call);
        return;
    }
    Held held;
    held.kind = Held::Kind::Draw;
    held.state = m_lastState;
    held.call = call;
    held.textures = textures;
    Hold(std::move(held));
}

void FrameRepeats::DrawHeld()
{
    m_holding = false;
    std::vector<Held> held;
    held.swap(m_held);
    for (Held& h : held) {
        switch (h.kind) {
        case Held::Kind::Target: m_drawer->SetTarget(h.colour, h.depth); break;
        case Held::Kind::Clear: m_drawer->Clear(*h.state, h.colour, h.flags, h.color, h.z, h.stencil); break;
        case Held::Kind::Draw:
            // A texture changed after its draw was held: drawn now it shows
            // its new bytes, so the picture is not the one digested.
            if (TextureRevisionDigest(h.call) != h.textures)
                m_stale = true;
            m_drawer->Draw(*h.state, h.call);
            break;
        }
    }
    LetGoOf(held);
}

void FrameRepeats::NotPlain()
{
    m_plain = false;
    if (m_holding)
        DrawHeld();
}

void FrameRepeats::ReadBack(Surface* target)
{
    if (m_holding)
        DrawHeld();
    m_drawer->ReadBack(target);
}

void FrameRepeats::ReadBackDepth(Surface* depth, Surface* colour)
{
    if (m_holding)
        DrawHeld();
    m_drawer->ReadBackDepth(depth, colour);
}

void FrameRepeats::WritePixels(Surface* target, UINT x, UINT y, UINT w, UINT h, const std::vector<uint8_t>& bytes)
{
    NotPlain();
    m_drawer->WritePixels(target, x, y, w, h, bytes);
}

void FrameRepeats::Present(Surface* backBuffer)
{
    const bool repeat =
        m_digesting && m_plain && backBuffer && backBuffer == m_backBuffer && m_shown && *m_shown == m_digest;
    if (m_holding && repeat) {
        Drop();
        m_drawer->PresentUnchanged(backBuffer);
        g_kept.fetch_add(1, std::memory_order_relaxed);
    } else {
        if (m_holding)
            DrawHeld();
        m_drawer->Present(backBuffer);
        g_drawn.fetch_add(1, std::memory_order_relaxed);
    }
    m_backBuffer = backBuffer;
    m_shown = m_digesting && m_plain && !m_stale ? std::optional<uint64_t>(m_digest) : std::nullopt;
    // Frames that keep changing (an animation) are digested two running in
    // every eight: enough to see them settle, a quarter of the cost while
    // they do not.
    if (m_digesting)
        m_changing = repeat ? 0 : m_changing + 1;
    ++m_frame;
    m_digesting = m_changing < kChangingFrames || m_frame % 8 < 2;
    // A picture asked for twice running is likely asked for again: the next
    // frame's calls wait for its present.
    m_holding = repeat && !m_stale;
    m_stale = false;
    m_plain = true;
    m_digest = kSeed;
}

void FrameRepeats::SetCursorImage(UINT w, UINT h, const std::vector<uint8_t>& bgra, UINT x, UINT y)
{
    m_drawer->SetCursorImage(w, h, bgra, x, y);
}

void FrameRepeats::ShowCursorImage(bool show) { m_drawer->ShowCursorImage(show); }

void FrameRepeats::PresentationChanged(const D3DPRESENT_PARAMETERS& params)
{
    // New buffers: nothing shown is known any more.
    if (m_holding)
        DrawHeld();
    m_holding = false;
    m_shown.reset();
    m_backBuffer = nullptr;
    m_drawer->PresentationChanged(params);
}

void FrameRepeats::Collect() { m_drawer->Collect(); }

}  // namespace platform::d3d9
