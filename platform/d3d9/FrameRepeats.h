// A window's frames that show what it shows already are not drawn again.
// A menu nobody touches asks for the same picture 60 times a second; drawn
// by a software rasteriser that is most of a processor's time for nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/WindowFrames.h"

namespace platform::d3d9 {

// Sits before a window's back end. Every call of a frame goes into a digest
// (states, vertices, the textures' revisions); a frame drawn into the back
// buffer alone whose digest is that of the picture shown is a repeat. Once
// a frame has repeated, the next frame's calls are held instead of drawn:
// at its present they are dropped when it repeats again, else drawn then.
// Anything else (another target, a read-back, pixels written) draws what
// is held first, so what the back end does is what it would have done.
class FrameRepeats : public DeviceBackend {
public:
    explicit FrameRepeats(std::unique_ptr<DeviceBackend> drawer);
    ~FrameRepeats() override;

    void SetTarget(Surface* colour, Surface* depth) override;
    void Clear(const DeviceState& state, Surface* target, DWORD flags, D3DCOLOR color, float z,
               DWORD stencil) override;
    void Draw(const DeviceState& state, const DrawCall& call) override;
    void ReadBack(Surface* target) override;
    void ReadBackDepth(Surface* depth, Surface* colour) override;
    void WritePixels(Surface* target, UINT x, UINT y, UINT w, UINT h, const std::vector<uint8_t>& bytes) override;
    void Present(Surface* backBuffer) override;
    void PresentUnchanged(Surface* backBuffer) override { Present(backBuffer); }
    void SetCursorImage(UINT w, UINT h, const std::vector<uint8_t>& bgra, UINT x, UINT y) override;
    void ShowCursorImage(bool show) override;
    void PresentationChanged(const D3DPRESENT_PARAMETERS& params) override;
    void Collect() override;

    // Whether the calls of the frame under way are held (for tests).
    bool Holding() const { return m_holding; }

private:
    struct Held {
        enum class Kind { Target, Clear, Draw } kind = Kind::Draw;
        std::shared_ptr<const DeviceState> state;
        DrawCall call{};
        Surface* colour = nullptr;
        Surface* depth = nullptr;
        DWORD flags = 0;
        D3DCOLOR color = 0;
        float z = 0.0f;
        DWORD stencil = 0;
        uint64_t textures = 0;  // digest of the textures' revisions when held
    };

    void Hold(Held held);
    static void LetGoOf(std::vector<Held>& held);
    // Forgets what is held without drawing it.
    void Drop();
    // Draws what is held and holds nothing more this frame.
    void DrawHeld();
    // Something other than drawing into the back buffer: the frame cannot
    // be a repeat, and what is held is drawn first.
    void NotPlain();
    uint64_t StateDigest(const DeviceState& state);
    void Mix(uint64_t value);
    void MixBytes(const void* bytes, size_t size);

    std::unique_ptr<DeviceBackend> m_drawer;
    Surface* m_target = nullptr;
    Surface* m_backBuffer = nullptr;
    std::optional<uint64_t> m_shown;  // digest of the picture shown
    uint64_t m_digest = 0;
    bool m_plain = true;
    bool m_holding = false;
    bool m_stale = false;  // a held texture changed before it was drawn
    static constexpr int kChangingFrames = 4;
    int m_changing = 0;  // digested frames in a row that differed from the one before
    uint64_t m_frame = 0;
    bool m_digesting = true;  // the frame under way is digested
    std::vector<Held> m_held;
    // The last state digested, kept to skip digesting it again when the next
    // draw comes with the same (a toolkit's quads mostly do).
    std::shared_ptr<const DeviceState> m_lastState;
    uint64_t m_lastStateDigest = 0;
};

// Digest of the revisions of every surface of the textures a draw uses.
uint64_t TextureRevisionDigest(const DrawCall& call);

}  // namespace platform::d3d9
