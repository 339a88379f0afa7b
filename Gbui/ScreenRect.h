// The toolkit's rectangle value: left, right, top, bottom. All 0 means no
// rectangle (no clipping), all -1 means clipped away.
#pragma once

class ScreenRect {
public:
    ScreenRect() = default;
    ScreenRect(float l, float r, float t, float b) : left(l), right(r), top(t), bottom(b) {}
    ScreenRect(const ScreenRect&) = default;
    ScreenRect& operator=(const ScreenRect&) = default;
    virtual ~ScreenRect() = default;

    bool IsZero() const { return left == 0.0f && right == 0.0f && top == 0.0f && bottom == 0.0f; }
    bool IsClippedAway() const { return left == -1.0f && right == -1.0f && top == -1.0f && bottom == -1.0f; }
    bool operator!=(const ScreenRect& o) const
    {
        return left != o.left || right != o.right || top != o.top || bottom != o.bottom;
    }
    bool operator==(const ScreenRect& o) const { return !(*this != o); }

    void Translate(float dx, float dy);
    // To whole pixels: of the screen metrics' size in relative units.
    void Snap(bool relative);
    // This rectangle becomes the overlap; an empty overlap sets all edges to
    // -1 and answers false.
    bool Intersect(const ScreenRect& other);
    void SetClippedAway() { left = right = top = bottom = -1.0f; }

    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};
