// A test suite with an X server of its own (Xvfb) and the editor's wx back
// end on it, shared by the programs that look at the editor's windows on a
// screen. Tests skip when Xvfb, xdotool or the toolkit is missing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "XClient.h"
#include "XvfbServer.h"
#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcWnd.h"

class WxSuite : public testing::Test {
protected:
    // True when the server and the toolkit are up.
    static bool StartWx()
    {
        if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
            return false;
        s_server = new xclient::Xvfb;
        if (!s_server->Start())
            return false;
        setenv("DISPLAY", s_server->Display().c_str(), 1);
        // No accessibility bus: nothing here listens on it.
        setenv("NO_AT_BRIDGE", "1", 1);
        std::string why;
        s_wx = mfc::CreateWxBackend(&why);
        return s_wx != nullptr;
    }
    static void TearDownTestSuite()
    {
        if (s_wx) {
            mfc::DestroyAllWindows();
            mfc::SetBackend(nullptr);
            mfc::DestroyWxBackend(s_wx);
        }
        delete s_server;
        s_wx = nullptr;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!s_wx)
            GTEST_SKIP() << "no X server, xdotool or toolkit";
        mfc::SetBackend(s_wx);
    }
    void TearDown() override { mfc::SetBackend(nullptr); }
    // The visible window titled `title` once it is drawn and done drawing
    // (for the person's thread); 0 when none came.
    static unsigned long WaitShown(const std::string& title)
    {
        const unsigned long window = xclient::WaitForWindow(s_server->Display(), title, 60000);
        xclient::Area whole;
        if (!window || !xclient::WholeWindow(s_server->Display(), window, &whole) ||
            !xclient::WaitForSteadyArea(s_server->Display(), window, &whole, nullptr, 60000))
            return 0;
        return window;
    }
    static inline xclient::Xvfb* s_server = nullptr;
    static inline mfc::Backend* s_wx = nullptr;
};
