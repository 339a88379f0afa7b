// The clipboard's store and the memory blocks, guarded for any thread.
#include "platform/win32/Clipboard.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// Keeps the clipboard's text and the memory blocks handed to callers in one state, which each
// public function reaches through Clip() and guards with its lock. A block is named by the address
// of its own bytes, so allocating, locking and freeing are lookups in `blocks`, while `text` marks
// the one block the clipboard owns. A session runs open, then empty, set or get, then close; with
// a real back end, opening copies its text in and closing copies a change out. The back end's
// functions run under the lock, which is not recursive, so they must not call back into these.
struct ClipboardState {
    std::mutex lock;
    std::map<void*, std::unique_ptr<std::vector<char>>> blocks;
    HGLOBAL text = nullptr;  // a block of `blocks`
    bool open = false;
    bool changed = false;
    bool busy = false;
    bool allocFails = false;
    const platform::win32::RealClipboard* real = nullptr;
};

ClipboardState& Clip()
{
    static ClipboardState state;
    return state;
}

// Under the lock.
HGLOBAL ClipNewBlock(ClipboardState& s, size_t bytes)
{
    // At least one byte, so that even a request for none has an address of its own to serve as
    // key; GlobalSize then answers 1.
    auto block = std::make_unique<std::vector<char>>(bytes ? bytes : 1, '\0');
    void* key = block->data();
    // Moving the pointer leaves the vector's bytes where they are, so the key stays right.
    s.blocks[key] = std::move(block);
    return key;
}

void ClipDropText(ClipboardState& s)
{
    if (s.text)
        s.blocks.erase(s.text);
    s.text = nullptr;
}

void ClipStoreText(ClipboardState& s, const std::string& text)
{
    ClipDropText(s);
    // Room for the closing zero: "abc" takes a block of 4 bytes.
    s.text = ClipNewBlock(s, text.size() + 1);
    std::memcpy(s.text, text.c_str(), text.size() + 1);
}

std::string ClipBlockText(ClipboardState& s, HGLOBAL block)
{
    const auto& bytes = *s.blocks.at(block);
    // A caller's block need not end in a zero, so the search for one stops at the block's size.
    return std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
}
}  // namespace

BOOL OpenClipboard(HWND)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.open || s.busy)
        return FALSE;
    s.open = true;
    // Reading the real text in is no change; only emptying or setting after this makes the close
    // write.
    s.changed = false;
    if (s.real && s.real->getText) {
        if (std::optional<std::string> text = s.real->getText())
            ClipStoreText(s, *text);
        else
            ClipDropText(s);
    }
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.open)
        return FALSE;
    s.open = false;
    // Emptying without setting is a change too, and hands the back end an empty string. A session
    // that only read leaves the real clipboard alone.
    if (s.changed && s.real && s.real->setText)
        s.real->setText(s.text ? ClipBlockText(s, s.text) : std::string());
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.open)
        return FALSE;
    ClipDropText(s);
    s.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    // Null and pointers from elsewhere are not in `blocks`, so they are refused before the old
    // text is touched.
    if (!s.open || format != CF_TEXT || !s.blocks.count(data))
        return nullptr;
    // Setting the block already held must not drop it: that would free the memory just handed in.
    if (s.text != data)
        ClipDropText(s);
    s.text = data;
    s.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.open && format == CF_TEXT ? s.text : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (format != CF_TEXT)
        return FALSE;
    // The store is the real clipboard's text as of the last open.
    if (!s.open && s.real) {
        // Without hasText the text itself is fetched, and even an empty one counts as available.
        if (s.real->hasText)
            return s.real->hasText() ? TRUE : FALSE;
        if (s.real->getText)
            return s.real->getText() ? TRUE : FALSE;
    }
    return s.text ? TRUE : FALSE;
}

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.allocFails)
        return nullptr;
    return ClipNewBlock(s, bytes);
}

// Blocks do not move, so the handle is already the pointer and locking only checks that it is
// known. No lock count is kept.
void* GlobalLock(HGLOBAL block)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.blocks.count(block) ? block : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.blocks.count(block) ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    // The clipboard's own block is not the caller's to free.
    if (!s.blocks.count(block) || block == s.text)
        return block;
    s.blocks.erase(block);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL block)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.blocks.find(block);
    return it == s.blocks.end() ? 0 : it->second->size();
}

namespace platform::win32 {

// Only the pointer is kept, so the object must outlive its use; null goes back to the clipboard in
// memory.
void InstallRealClipboard(const RealClipboard* clipboard)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    s.real = clipboard;
}

void SetClipboardBusy(bool busy)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    s.busy = busy;
}

void SetGlobalAllocFails(bool fails)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    s.allocFails = fails;
}

std::optional<std::string> ClipboardText()
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.text)
        return std::nullopt;
    return ClipBlockText(s, s.text);
}

// Replaces the store whether open or closed and does not mark a change, so this alone makes no
// close write to the back end.
void SetClipboardText(const std::optional<std::string>& text)
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    if (text)
        ClipStoreText(s, *text);
    else
        ClipDropText(s);
}

void ResetClipboard()
{
    ClipboardState& s = Clip();
    std::lock_guard<std::mutex> guard(s.lock);
    // Blocks that callers still hold go as well, so their pointers are dead from here. The
    // installed back end stays.
    s.blocks.clear();
    s.text = nullptr;
    s.open = s.changed = s.busy = s.allocFails = false;
}

}  // namespace platform::win32
