// The device-selection dialog and the renderer creation mapping.
#include "DX9Select.h"

bool DX9Select::ShowDialog(uint32_t&, int32_t&, int32_t&, int32_t&, int32_t&, uint8_t&, uint8_t&, uint8_t&, uint8_t&,
                           uint8_t&, uint8_t&, bool)
{
    return false;
}
uint8_t* DX9Select::BuildDialogTemplate() { return nullptr; }
size_t DX9Select::TemplateUsedBytes(const uint8_t*) { return 0; }
INT_PTR DX9Select::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
NiRenderer* DX9Select::CreateRenderer(HWND, HWND, uint32_t, int32_t, int32_t, int32_t, int32_t, bool, bool, bool, bool,
                                      bool, bool, bool)
{
    return nullptr;
}
DX9Select::RecreateResult DX9Select::RecreateRenderer(NiRenderer*, HWND, HWND, int32_t, int32_t, int32_t, int32_t,
                                                      bool, bool, bool, bool, bool, bool, bool)
{
    return RECREATE_FAILED;
}
uint32_t DX9Select::CreationFlags(bool, bool, bool) { return 0; }
int32_t DX9Select::DeviceKind(bool, bool) { return 0; }
void DX9Select::Reset() {}
void DX9Select::FillAdapterList(HWND) {}
void DX9Select::ReadAdapterChoice(HWND) {}
void DX9Select::FillModeList(HWND) {}
void DX9Select::ReadModeChoice(HWND) {}
void DX9Select::UpdateAdvanced(HWND) {}
