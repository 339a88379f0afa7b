// Xlib calls of the display test.
#include "XClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace xclient {
namespace {

// An X error from a request of ours (a window unmapped or resized between
// reading its size and grabbing it, as a busy machine may have it) fails
// that request alone: Xlib's own handler would end the test program.
int g_errors = 0;
int CountError(::Display*, XErrorEvent*)
{
    ++g_errors;
    return 0;
}

struct QuietErrors {
    int (*previous)(::Display*, XErrorEvent*);
    QuietErrors() : previous(XSetErrorHandler(CountError)) {}
    ~QuietErrors() { XSetErrorHandler(previous); }
};

}  // namespace

bool SendDeleteWindow(const std::string& display, unsigned long window)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    QuietErrors quiet;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

long CountPixelsNot(const std::string& display, unsigned long window, int x0, int y0, int width, int height,
                    uint32_t rgb)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return -1;
    QuietErrors quiet;
    XSync(x, False);
    XImage* image = XGetImage(x, window, x0, y0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    long wrong = -1;
    if (image) {
        wrong = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                wrong += (XGetPixel(image, px, py) & 0xFFFFFF) != rgb;
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return wrong;
}

bool GrabWindow(const std::string& display, unsigned long window, int x0, int y0, int width, int height,
                std::vector<uint32_t>* rgb)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    QuietErrors quiet;
    XSync(x, False);
    XImage* image = XGetImage(x, window, x0, y0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image) {
        rgb->assign(size_t(width) * size_t(height), 0);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                (*rgb)[size_t(py) * size_t(width) + size_t(px)] = uint32_t(XGetPixel(image, px, py) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return image != nullptr;
}

bool WindowSize(const std::string& display, unsigned long window, int* width, int* height)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    QuietErrors quiet;
    XWindowAttributes attributes{};
    const bool ok = XGetWindowAttributes(x, window, &attributes) != 0;
    if (ok) {
        *width = attributes.width;
        *height = attributes.height;
    }
    XCloseDisplay(x);
    return ok;
}

std::vector<unsigned long> VisibleWindows(const std::string& display, const std::string& name)
{
    // The title goes in single quotes: close them around any it holds.
    std::string quoted;
    for (char c : name)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string command =
        "env DISPLAY=" + display + " timeout 20 xdotool search --onlyvisible --name '" + quoted + "' 2>/dev/null";
    std::vector<unsigned long> windows;
    if (FILE* f = popen(command.c_str(), "r")) {
        char line[64];
        while (fgets(line, sizeof line, f))
            if (unsigned long id = std::strtoul(line, nullptr, 10))
                windows.push_back(id);
        pclose(f);
    }
    return windows;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace xclient
