// Xlib calls of the display test.
#include "XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <climits>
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
// Xlib ignores the value returned here. Returning at all is what lets the failed call come back to
// its caller, for instance as a null image.
int CountError(::Display*, XErrorEvent*)
{
    ++g_errors;
    return 0;
}

// The handler is one for the whole process, not one per connection, so the earlier one is kept and
// put back at the end of the scope.
struct QuietErrors {
    int (*previous)(::Display*, XErrorEvent*);
    QuietErrors() : previous(XSetErrorHandler(CountError)) {}
    ~QuietErrors() { XSetErrorHandler(previous); }
};

}  // namespace

// Sends the message a window manager sends when the user closes a window. True means only that the
// display was opened and the message sent; a window that no longer exists is not reported.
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
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(x, window, False, NoEventMask, &event);
    // Waits until the server has handled the request, so an error from it arrives while the quiet
    // handler is still in place.
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

// Looks from the highest keycode down for a key with no symbols and gives it the one asked for.
// False means an unknown symbol name, no display or no free key. The mapping is not undone here.
bool MapSpareKey(const std::string& display, const std::string& keysym)
{
    const KeySym symbol = XStringToKeysym(keysym.c_str());
    if (symbol == NoSymbol)
        return false;
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(x, &low, &high);
    KeySym* map = XGetKeyboardMapping(x, KeyCode(low), high - low + 1, &perKey);
    bool mapped = false;
    for (int code = high; map && code >= low && !mapped; --code) {
        // The map is one flat array with perKey symbols for each code, starting at low. With low 8
        // and perKey 7, code 10 starts at entry 14.
        const KeySym* own = map + size_t(code - low) * size_t(perKey);
        if (std::any_of(own, own + perKey, [](KeySym k) { return k != NoSymbol; }))
            continue;
        // The first two places are the plain and the shifted symbol, so the key gives the same
        // with Shift held.
        KeySym symbols[2] = {symbol, symbol};
        QuietErrors quiet;
        XChangeKeyboardMapping(x, code, 2, symbols, 1);
        XSync(x, False);
        mapped = true;
    }
    if (map)
        XFree(map);
    XCloseDisplay(x);
    return mapped;
}

// Returns how many pixels of the rectangle differ from rgb, so 0 is a full match. A display that
// cannot be opened or a failed grab gives -1, which callers must keep apart from a count.
long CountPixelsNot(const std::string& display, unsigned long window, int x0, int y0, int width, int height,
                    uint32_t rgb)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return -1;
    QuietErrors quiet;
    XSync(x, False);
    // The server refuses a rectangle that reaches outside the window, or a window that is not
    // viewable; the image is then null.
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

// Fills rgb row by row from the top: in a grab 10 wide, the pixel at x 3, y 2 is entry 23. On
// failure the vector keeps what it held.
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
    // The image has been freed by now; the pointer is only compared with null.
    return image != nullptr;
}

// Width and height are written only on success, so callers must look at the result first.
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

// Asks xdotool for the windows, which takes the name as a pattern rather than as exact text. An
// empty list may mean no match, a failed command or the 20 second limit.
std::vector<unsigned long> VisibleWindows(const std::string& display, const std::string& name)
{
    // The title goes in single quotes: close them around any it holds.
    std::string quoted;
    // For example, it's becomes 'it'\''s' once the outer quotes are added.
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

// The state behind one clipboard offer. The constructor fills it in before the thread starts; from
// then until the join only that thread uses the X connection. Others just set stop and read owned
// and taken.
struct ClipboardOffer::Server {
    ::Display* x = nullptr;
    Window window = 0;
    Atom clipboard = 0, targets = 0, utf8 = 0, plain = 0, text = 0;
    std::string data;
    bool owned = false;
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::thread thread;

    // The text in the form asked for, or the forms it comes in; anything
    // else is refused.
    void Answer(const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = x;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // None tells the requestor it was refused; it stays so unless a branch below stores the
        // data.
        reply.property = None;
        // Older clients may name no property, and the convention is then to use the target's name.
        const Atom property = request.property != None ? request.property : request.target;
        QuietErrors quiet;
        if (request.selection == clipboard && request.target == targets) {
            // Xlib takes 32 bit property data as an array of longs, which is what Atom is, so the
            // array can be passed as it stands.
            const Atom forms[] = {targets, utf8, plain, text, XA_STRING};
            XChangeProperty(x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(forms), int(std::size(forms)));
            reply.property = property;
        } else if (request.selection == clipboard && (request.target == utf8 || request.target == plain ||
                                                       request.target == text || request.target == XA_STRING)) {
            // TEXT leaves the encoding to the owner, so the data is labelled with its real type,
            // UTF8_STRING. Only requests for the text count as taken, not those for the list of
            // forms.
            XChangeProperty(x, request.requestor, property, request.target == text ? utf8 : request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
            reply.property = property;
            ++taken;
        }
        // Sent for refusals too, or the requestor would wait for an answer that does not come.
        XSendEvent(x, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XSync(x, False);
    }

    void Run()
    {
        pollfd connection{ConnectionNumber(x), POLLIN, 0};
        while (!stop) {
            // The queue is emptied before polling, because Xlib may already have read events off
            // the socket, where poll can no longer see them. The 25 ms limit bounds how long a
            // stop goes unnoticed.
            while (XPending(x)) {
                XEvent event;
                XNextEvent(x, &event);
                if (event.type == SelectionRequest)
                    Answer(event.xselectionrequest);
            }
            poll(&connection, 1, 25);
        }
    }
};

ClipboardOffer::ClipboardOffer(const std::string& display, const std::string& text) : m_server(new Server)
{
    Server& s = *m_server;
    s.x = XOpenDisplay(display.c_str());
    if (!s.x)
        return;
    s.data = text;
    s.window = XCreateSimpleWindow(s.x, DefaultRootWindow(s.x), 0, 0, 1, 1, 0, 0, 0);
    s.clipboard = XInternAtom(s.x, "CLIPBOARD", False);
    s.targets = XInternAtom(s.x, "TARGETS", False);
    s.utf8 = XInternAtom(s.x, "UTF8_STRING", False);
    s.plain = XInternAtom(s.x, "text/plain;charset=utf-8", False);
    s.text = XInternAtom(s.x, "TEXT", False);
    XSetSelectionOwner(s.x, s.clipboard, s.window, CurrentTime);
    // Setting the owner returns no verdict, so the server is asked who holds the selection now.
    s.owned = XGetSelectionOwner(s.x, s.clipboard) == s.window;
    XSync(s.x, False);
    s.thread = std::thread([&s] { s.Run(); });
}

// The thread is joined before the window and connection go, since it uses both. If the display was
// not opened there is neither a thread nor a connection to end.
ClipboardOffer::~ClipboardOffer()
{
    Server& s = *m_server;
    s.stop = true;
    if (s.thread.joinable())
        s.thread.join();
    if (s.x) {
        XDestroyWindow(s.x, s.window);
        XCloseDisplay(s.x);
    }
}

bool ClipboardOffer::Offered() const { return m_server->owned; }
int ClipboardOffer::Taken() const { return m_server->taken; }

// Asks the clipboard's owner for UTF-8 text and waits up to ms for the reply. False covers no
// display, no owner, a refusal and a timeout; text is then left as it was.
bool ClipboardText(const std::string& display, std::string* text, int ms)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    QuietErrors quiet;
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    const Atom into = XInternAtom(x, "VLTR_CLIPBOARD_TEXT", False);
    XConvertSelection(x, clipboard, XInternAtom(x, "UTF8_STRING", False), into, window, CurrentTime);
    XFlush(x);
    bool answered = false, got = false;
    WaitFor(
        [&] {
            while (!answered && XPending(x)) {
                XEvent event;
                XNextEvent(x, &event);
                if (event.type != SelectionNotify || event.xselection.selection != clipboard)
                    continue;
                answered = true;
                // No owner, or one that refused: the wait ends at once, with nothing got.
                if (event.xselection.property == None)
                    continue;
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* bytes = nullptr;
                // The length is in units of four bytes, so this limit reads the whole text at
                // once. Text sent in pieces is announced by a 32 bit property, which the format
                // test turns away.
                if (XGetWindowProperty(x, window, into, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                                       &count, &after, &bytes) == Success &&
                    bytes && format == 8) {
                    text->assign(reinterpret_cast<const char*>(bytes), count);
                    got = true;
                }
                // Freed outside the test above, since Xlib may return a buffer even when the
                // format is not the wanted one.
                if (bytes)
                    XFree(bytes);
            }
            return answered;
        },
        ms);
    XDestroyWindow(x, window);
    XCloseDisplay(x);
    return got;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace xclient
