// Shared steps of the toolkit tests: a scratch data root with small image
// and font files, the library made and destroyed for a scope, and the red
// lines of the process log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/FakeDebug.h"
#include "EngineFiles.h"
#include "FakeRenderer.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"

namespace gbuitest {

inline std::filesystem::path ShippedData() { return std::filesystem::path(VLTR_SOURCE_DIR) / "data"; }

// An uncompressed 24-bit image, rows top first, every pixel (r, g, b).
inline std::vector<uint8_t> TgaBytes(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 24, 0x20};
    for (uint32_t i = 0; i < uint32_t(width) * height; ++i) {
        out.push_back(b);
        out.push_back(g);
        out.push_back(r);
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fresh data root for the test, set as the engine's and as the toolkit's
// root folder ("." with no sub-folder); the library is made on demand and
// destroyed at the end, with the screen metrics and keyboard state reset.
// A bare control that answers keys, as a box or a button does: a stop of
// Tab.
class KeyControl : public gbuiBasicControl {
public:
    using gbuiBasicControl::gbuiBasicControl;
    bool TakesKeys() const override { return true; }
};

class ToolkitTest : public testing::Test {
protected:
    ToolkitTest()
        : m_root(std::filesystem::temp_directory_path() /
                 ("vltr-gbui-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name())),
          m_dataRoot((std::filesystem::remove_all(m_root), std::filesystem::create_directories(m_root), m_root))
    {
        platform::win32::ResetKeyboardState();
        SetGbuiRootFolder(".", nullptr);
        SetGbuiLayoutFileName(nullptr);
    }
    ~ToolkitTest() override
    {
        gbuiLib::Destroy();
        gbuiScreenMetrics::Destroy();
        platform::win32::ResetKeyboardState();
        std::filesystem::remove_all(m_root);
    }

    void AddFile(const std::string& relative, const std::vector<uint8_t>& bytes) { WriteFile(m_root / relative, bytes); }
    void AddShippedFont(const std::string& relative)
    {
        std::filesystem::create_directories((m_root / relative).parent_path());
        std::filesystem::copy_file(ShippedData() / "Fonts" / "DejaVuSans.cel", m_root / relative);
    }
    // Whether the process log (echoed to the debug output) took the text.
    bool Logged(const std::string& text) { return m_debug.Text().find(text) != std::string::npos; }

    std::filesystem::path m_root;
    ScopedEngineDataRoot m_dataRoot;
    // Fonts are made for the current renderer.
    NiPointer<fakes::RecordingRenderer> m_spRenderer = new fakes::RecordingRenderer;
    fakes::DebugOutput m_debug;
};

}  // namespace gbuitest
