// An input script for vltr built the way a person plays: pointer moves,
// clicks, typed characters and keys, frames and waits, with a shot after each
// step; and the state the game writes at each shot (--dump), read back.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/PngFile.h"

namespace fakes {

class PlayScript {
public:
    // A move onto the point, a frame, a left press and release, then frames.
    PlayScript& Click(int x, int y, int frames = 10)
    {
        m_text << "move " << x << " " << y << "\nframe\ndown left " << x << " " << y << "\nup left " << x << " " << y
               << "\nframe " << frames << "\n";
        return *this;
    }
    // Each character typed, then a few frames.
    PlayScript& Type(const std::string& text)
    {
        for (char c : text)
            m_text << "char " << int(static_cast<unsigned char>(c)) << "\n";
        m_text << "frame 5\n";
        return *this;
    }
    PlayScript& Key(int virtualKey, int frames = 5)
    {
        m_text << "key " << virtualKey << "\nframe " << frames << "\n";
        return *this;
    }
    PlayScript& Line(const std::string& line)
    {
        m_text << line << "\n";
        return *this;
    }
    PlayScript& Frames(int count)
    {
        m_text << "frame " << count << "\n";
        return *this;
    }
    PlayScript& Wait(double seconds)
    {
        m_text << "wait " << seconds << "\n";
        return *this;
    }
    // The screen as "<name>.png" and the state under "[shot .../<name>.png]".
    PlayScript& Shot(const std::string& name)
    {
        m_text << "shot " << name << ".png\n";
        return *this;
    }
    std::string Text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
};

// The dump's blocks by shot name ("menu" for the block of "menu.png"), each
// its lines' values by name; "done" for the block at the script's end.
class PlayState {
public:
    explicit PlayState(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        std::map<std::string, std::vector<std::string>>* block = nullptr;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                std::string name = line.substr(1, line.size() - 2);
                if (name.rfind("shot ", 0) == 0) {
                    name = name.substr(name.find_last_of('/') + 1);
                    name = name.substr(0, name.rfind(".png"));
                } else {
                    name = "done";
                }
                block = &m_blocks[name];
                continue;
            }
            const size_t eq = line.find('=');
            if (block && eq != std::string::npos)
                (*block)[line.substr(0, eq)].push_back(line.substr(eq + 1));
        }
    }
    bool Has(const std::string& shot) const { return m_blocks.count(shot) != 0; }
    // The first value of the name in the shot's block; "" when missing.
    std::string Get(const std::string& shot, const std::string& name) const
    {
        const std::vector<std::string> all = All(shot, name);
        return all.empty() ? std::string() : all.front();
    }
    std::vector<std::string> All(const std::string& shot, const std::string& name) const
    {
        auto b = m_blocks.find(shot);
        if (b == m_blocks.end())
            return {};
        auto v = b->second.find(name);
        return v == b->second.end() ? std::vector<std::string>{} : v->second;
    }
    // Whether pane number n is among the shown panes of the shot.
    bool Shown(const std::string& shot, int n) const
    {
        std::istringstream panes(Get(shot, "shown"));
        for (int p; panes >> p;) {
            if (p == n)
                return true;
        }
        return false;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<std::string>>> m_blocks;
};

struct Rgb {
    int r, g, b;
};

inline Rgb PixelOf(const platform::d3d9::RgbaImage& image, uint32_t x, uint32_t y)
{
    if (x >= image.width || y >= image.height)
        return {-1, -1, -1};
    const size_t at = (size_t(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Whether the pixel is within `tolerance` of the colour in each channel.
inline bool PixelNear(const platform::d3d9::RgbaImage& image, uint32_t x, uint32_t y, Rgb want, int tolerance = 24)
{
    const Rgb got = PixelOf(image, x, y);
    auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b);
}

// How many pixels of the rectangle are within `tolerance` of the colour.
inline int PixelsNear(const platform::d3d9::RgbaImage& image, uint32_t left, uint32_t top, uint32_t right,
                      uint32_t bottom, Rgb want, int tolerance = 40)
{
    int n = 0;
    for (uint32_t y = top; y < bottom; ++y) {
        for (uint32_t x = left; x < right; ++x)
            n += PixelNear(image, x, y, want, tolerance);
    }
    return n;
}

// How many pixels of the rectangle differ between two pictures.
inline int PixelsChanged(const platform::d3d9::RgbaImage& a, const platform::d3d9::RgbaImage& b, int left, int top,
                         int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb p = PixelOf(a, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const Rgb q = PixelOf(b, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    }
    return n;
}

}  // namespace fakes
