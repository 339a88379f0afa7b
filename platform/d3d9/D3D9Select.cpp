// The only code that knows both back ends' names.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/win32/Debug.h"

namespace platform::d3d9 {

IDirect3D9* CreateRecordingFactory();
// Null with a reason when OpenGL cannot start here.
IDirect3D9* CreateGLFactory(std::string* reason);

namespace {

std::atomic<int>& Choice()
{
    static std::atomic<int> choice{[] {
        const char* env = std::getenv("VLTR_D3D9");
        return env && std::strcmp(env, "gl") == 0 ? int(Backend::OpenGL) : int(Backend::Recording);
    }()};
    return choice;
}

}  // namespace

void SelectBackend(Backend backend) { Choice().store(int(backend)); }
Backend SelectedBackend() { return Backend(Choice().load()); }

}  // namespace platform::d3d9

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    using namespace platform::d3d9;
    if (sdkVersion != D3D_SDK_VERSION) {
        Refuse("Direct3DCreate9: SDK version " + std::to_string(sdkVersion));
        return nullptr;
    }
    if (SelectedBackend() == Backend::OpenGL) {
        std::string reason;
        if (IDirect3D9* d3d = CreateGLFactory(&reason))
            return d3d;
        OutputDebugStringA(("d3d9: OpenGL unavailable (" + reason + "); recording device\n").c_str());
    }
    return CreateRecordingFactory();
}
