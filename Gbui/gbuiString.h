// The toolkit's narrow text: a handle over a shared, reference-counted
// buffer with copy-on-write. Each buffer remembers the thread that made it;
// use from another thread is reported once per buffer (never while the
// caller holds the toolkit lock, which is what hands a layout between
// threads) and the operation completes.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiPointer.h"
#include "NiRefObject.h"

// The smallest of 8, 16, ..., 1024 above n; from 1024 on, n with its low
// nine bits cleared, plus 512.
uint32_t gbuiStringCapacity(uint32_t n);

class gbuiStringBuffer : public NiRefObject {
public:
    explicit gbuiStringBuffer(const char* text);
    explicit gbuiStringBuffer(uint32_t capacity);
    gbuiStringBuffer(uint32_t capacity, const char* text);
    ~gbuiStringBuffer() override;
    gbuiStringBuffer(const gbuiStringBuffer&) = delete;
    gbuiStringBuffer& operator=(const gbuiStringBuffer&) = delete;

    // Recomputes the length from the text and checks it fits.
    void UpdateLength();
    // Reports use from another thread than the creator's (once).
    void CheckOwner();

    char* m_pcData = nullptr;
    uint32_t m_uiBuffSize = 0;
    uint32_t m_uiStrLength = 0;
    uint32_t m_ulThreadOwner = 0;

private:
    void Init(uint32_t capacity, const char* text, uint32_t length);
    std::atomic<bool> m_bReported{false};
};

class gbuiString {
public:
    explicit gbuiString(int capacity);
    gbuiString(const char* text = nullptr);
    gbuiString(const gbuiString& other);
    gbuiString& operator=(const gbuiString& other) { return Assign(other); }
    gbuiString& operator=(const char* text) { return Assign(text); }
    ~gbuiString();

    const char* GetText() const { return m_pcText; }
    uint32_t GetLength() const;
    bool IsEmpty() const;
    void Empty();
    // -1, 0 or 1, bytes compared unsigned; null compares as empty.
    int Compare(const char* text) const;
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    bool operator!=(const gbuiString& other) const { return Compare(other.GetText()) != 0; }
    // -1 when start is not below the length; character 0 finds the length.
    int Find(char character, int start) const;
    // A new[] copy the caller frees.
    char* Duplicate() const;
    gbuiString Mid(int start, int count) const;
    gbuiString Left(int count) const;
    gbuiString Right(int count) const;
    // Shares the buffer; null is reported and ignored.
    void SetBuffer(gbuiStringBuffer* buffer);
    void MakeUnique(bool force);
    void Append(const char* text);
    void AppendChar(char character);
    gbuiString& Assign(const char* text);
    gbuiString& Assign(const gbuiString& other);
    gbuiString& operator+=(char character);
    gbuiString& operator+=(const char* text);
    gbuiString& operator+=(const gbuiString& other);
    friend gbuiString operator+(const gbuiString& a, const char* b);
    friend gbuiString operator+(const gbuiString& a, const gbuiString& b);

    gbuiStringBuffer* GetBuffer() const { return m_spBuffer; }

private:
    // A new string of `count` characters from `from`.
    static gbuiString Slice(const char* from, uint32_t count);
    void Adopt(gbuiStringBuffer* buffer);
    void Unshare();

    char* m_pcText = nullptr;
    NiPointer<gbuiStringBuffer> m_spBuffer;
};
