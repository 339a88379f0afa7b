// The screen size in pixels that relative units and the input clamp use;
// 1024 x 768 until the host sets the real one.
#pragma once

class gbuiScreenMetrics {
public:
    virtual ~gbuiScreenMetrics() = default;

    // Made on first use; the host deletes it at shutdown (Destroy).
    static gbuiScreenMetrics* Get();
    static void Destroy();

    // Stores the width; the aspect becomes width / height, or 4/3 for a
    // height of 0.
    void SetWidth(float width);
    // The same for the height (the aspect from the old width).
    void SetHeight(float height);

    // Pixel text (not in relative units) drawn at this size: a screen
    // smaller than the one the layouts were made for shrinks it with them.
    float textScale = 1.0f;
    float height = 768.0f;
    float width = 1024.0f;
    float aspect = 4.0f / 3.0f;

private:
    void UpdateAspect();
};
