// Inside the input layer: where devices come from. A source lists the
// attached devices as data; the device objects above it (DInput8Device.cpp)
// hold every check, acquisition, buffering and action-format rule, so the
// headless and SDL sources only move bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dinput8/DInput8Headless.h"

namespace platform::dinput8 {

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual std::vector<std::shared_ptr<DeviceData>> Devices() = 0;
    // Brings the devices' data up to date (the SDL source pumps events).
    virtual void Refresh() {}
};

IDirectInput8A* CreateFactory(std::shared_ptr<InputSource> source);
void RecordCall(const std::string& line);
std::shared_ptr<InputSource> CreateHeadlessSource();
// Null when SDL's video has not been started by the window layer.
std::shared_ptr<InputSource> CreateSdlSource();

}  // namespace platform::dinput8
