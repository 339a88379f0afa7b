/*
 * Builds and tears down the one library object and takes the host's camera, input system and
 * texture manager. The first Get constructs it under the toolkit lock with its managers, root
 * node, blank texture and focus rectangle; after Destroy a later Get makes a fresh one. The
 * double-click time lives outside the object, so it can be read with no library there.
 */
#include "gbuiLib.h"

#include <atomic>
#include <cstring>

#include "NiInputSystem.h"
#include "NiSourceTexture.h"
#include "NiSystem.h"
#include "gbuiOutlineRectangle.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"

namespace {
std::atomic<gbuiLib*> g_lib{nullptr};
std::atomic<float> g_doubleClickTime{0.5f};
}  // namespace

gbuiLib* gbuiLib::Get()
{
    if (gbuiLib* lib = g_lib.load(std::memory_order_acquire))
        return lib;
    gbuiLockGuard lock;
    // Checked again under the lock, since another thread may have made the library while this one
    // waited. The release store follows the constructor, so a thread that gets the pointer from
    // the acquire load above also sees the finished object.
    if (!g_lib.load(std::memory_order_relaxed))
        g_lib.store(new gbuiLib, std::memory_order_release);
    return g_lib.load(std::memory_order_relaxed);
}

bool gbuiLib::Exists() { return g_lib.load(std::memory_order_acquire) != nullptr; }

void gbuiLib::Destroy()
{
    gbuiLockGuard lock;
    // The pointer is cleared before the destructor runs, so Exists already answers false to code
    // the destructor calls.
    delete g_lib.exchange(nullptr);
    g_doubleClickTime.store(0.5f);
}

float gbuiLib::GetDoubleClickTime() { return g_doubleClickTime.load(); }

gbuiLib::gbuiLib()
{
    m_pTextureManager = new TextureManager;
    m_pFontManager = new FontManager;
    m_pLocTableManager = new LocTableManager;
    m_pStylePartitionManager = new StylePartitionManager;

    m_spRootNode = new NiNode(0);
    m_rootDepth = 500.0f;
    m_spRootNode->SetTranslate(NiPoint3(0.0f, 0.0f, m_rootDepth));
    m_spRootNode->UpdateAtTime(0.0f, false);

    m_spBlankPixels = new NiPixelData(2, 1, PixelFormat::RGBA32(), 1);
    static const uint8_t kBlank[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    std::memcpy(m_spBlankPixels->GetPixels(0), kBlank, sizeof kBlank);
    m_spBlankPixels->MarkAsChanged();
    FormatPrefs prefs;
    prefs.pixelLayout = 6;
    prefs.mipMap = 2;
    prefs.alphaFormat = 3;
    m_spBlankTexture = NiSourceTexture::CreateFromPixelData(m_spBlankPixels, prefs);
    m_spFocusRectangle = new gbuiOutlineRectangle(m_spBlankTexture, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1.0f,
                                                  NiColorA(0.0f, 0.0f, 0.0f, 1.0f), 0, 1.0f, 1.0f);

    // The system function answers milliseconds: 500 becomes 0.5.
    g_doubleClickTime.store(float(::GetDoubleClickTime()) * 0.001f);

    // Caps Lock on would turn every typed letter upper case.
    if (GetKeyState(int(VK_CAPITAL)) != 0) {
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = inputs[1].ki.wVk = WORD(VK_CAPITAL);
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, inputs, int(sizeof(INPUT)));
    }
    QueryElapsedSeconds();
}

gbuiLib::~gbuiLib()
{
    m_spInputSystem = nullptr;
    if (m_spScreenSpaceCamera)
        m_spScreenSpaceCamera->DetachScreenObject(m_spRootNode);
    m_spScreenSpaceCamera = nullptr;
    m_spRootNode = nullptr;
    // These lists hold plain pointers: emptying them deletes no layout or control.
    m_partitions.RemoveAll();
    m_rootControls.RemoveAll();
    m_spBlankTexture = nullptr;
    m_spBlankPixels = nullptr;
    m_spFocusRectangle = nullptr;
    m_pFrameMouseOver = m_pFrameEntered = nullptr;
    m_frameButtons = 0;
    m_lastCharacter = 0;
    delete m_pStylePartitionManager;
    delete m_pFontManager;
    delete m_pTextureManager;
    delete m_pLocTableManager;
}

void gbuiLib::SetScreenSpaceCamera(NiScreenSpaceCamera* camera)
{
    gbuiLockGuard lock;
    m_spScreenSpaceCamera = camera;
    if (!camera)
        return;
    if (NiNode* scene = NiNode::CastIfNode(camera->GetScene())) {
        scene->AddChildNode(m_spRootNode);
        m_spRootNode->RefreshPropertyState();
        m_spRootNode->RefreshEffectState();
    }
}

void gbuiLib::SetInputSystem(NiInputSystem* input)
{
    gbuiLockGuard lock;
    m_spInputSystem = input;
}

void gbuiLib::SetTextureManager(TextureManager* manager)
{
    gbuiLockGuard lock;
    if (!manager || manager == m_pTextureManager)
        return;
    // Deleting the current manager and then keeping it would leave a dead pointer, hence the test
    // above. The library owns the new one from here on.
    delete m_pTextureManager;
    m_pTextureManager = manager;
}
