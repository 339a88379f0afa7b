// Root of every saved class, per-class version numbers and the class registry.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

class ZQArchive;
class ZQSerializeBase;

// One constant record per saved class. Only the name is read by the archive;
// size and base name describe the class.
struct ZQClassInfo {
    const char* m_pcName;
    int32_t m_iSize;
    const char* m_pcBaseName;
};

using ZQFactory = ZQSerializeBase* (*)();

class ZQSerializeBase {
public:
    ZQSerializeBase() = default;
    ZQSerializeBase(const ZQSerializeBase&) = default;
    ZQSerializeBase& operator=(const ZQSerializeBase&) = default;
    virtual ~ZQSerializeBase() = default;

    // Writes or reads the object, following the class convention below.
    // The root has no members: derived classes' frames call it inline.
    virtual bool Serialize(ZQArchive&) { return true; }
    virtual std::string GetClassName() const;
    virtual const ZQClassInfo* GetClassInfo() const;

    static ZQSerializeBase* Create();
    static const ZQClassInfo s_classInfo;

protected:
    uint32_t m_dwReserved = 0;  // zero after construction, copied with the object
};

// A class's 16-bit version number, written ahead of its own members.
class ZQVersion : public ZQSerializeBase {
public:
    ZQVersion() = default;
    explicit ZQVersion(int v) : m_versionNum(static_cast<int16_t>(v)) {}

    bool Serialize(ZQArchive& ar) override;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }
    virtual int16_t GetVersion() const { return m_versionNum; }
    virtual void SetVersion(int v) { m_versionNum = static_cast<int16_t>(v); }

    static ZQSerializeBase* Create();
    static const ZQClassInfo s_classInfo;

private:
    int16_t m_versionNum = 0;
};

// Name -> factory map used by the archive to create objects while reading.
// Filled by static registration objects before main; read-only afterwards.
class ZQClassRegistry {
public:
    struct Entry {
        ZQFactory factory = nullptr;
        const ZQClassInfo* info = nullptr;   // may be null for hand registrations
        const ZQVersion* version = nullptr;  // the class's version object, if known
    };

    static ZQClassRegistry& Get();

    void Add(const std::string& name, ZQFactory factory,
             const ZQClassInfo* info = nullptr, const ZQVersion* version = nullptr);
    // Exact, case-sensitive lookup; null for an unknown name.
    ZQSerializeBase* CreateObject(std::string_view name) const;
    const Entry* Find(std::string_view name) const;
    // Every registered name with its entry, in name order.
    std::vector<std::pair<std::string, Entry>> Entries() const;

private:
    ZQClassRegistry() = default;
    mutable std::mutex m_lock;  // guards late registrations (tests) against readers
    std::map<std::string, Entry, std::less<>> m_map;
};

class RegisterSerializableClass {
public:
    RegisterSerializableClass(const std::string& name, ZQFactory factory,
                              const ZQClassInfo* info = nullptr, const ZQVersion* version = nullptr);
};

// True when a member with version range [first, last] is present at version v.
constexpr bool ZQInVersion(int v, int first, int last = 32767) { return v >= first && v <= last; }

// The serialiser convention's frame. ZQSerializeBegin writes or reads the
// "BaseClass" block (running the direct base's serialiser), the class's
// version and opens the "Members" block; it answers the version in use.
// The version in use is a local value: reading never changes the shared
// version object, so archives on different threads cannot disturb each other.
int16_t ZQSerializeVersion(ZQArchive& ar, const ZQVersion& version);
void ZQSerializeOpenBlock(ZQArchive& ar, std::string_view name);
void ZQSerializeCloseBlock(ZQArchive& ar, std::string_view name);

// The binary encoding has no block marks; that answer is decided inline,
// as every object record passes four block marks.
template <class Archive, class BaseFn>
int16_t ZQSerializeBegin(Archive& ar, const ZQVersion& version, BaseFn&& base)
{
    const bool binary = ar.IsBinary();
    if (!binary)
        ZQSerializeOpenBlock(ar, "BaseClass");
    base();
    if (!binary)
        ZQSerializeCloseBlock(ar, "BaseClass");
    // Reading fills the local copy only (see ZQSerializeVersion).
    int16_t inUse = version.GetVersion();
    ar.SerializeVersionNumber(&inUse);
    if (!binary)
        ZQSerializeOpenBlock(ar, "Members");
    return inUse;
}

template <class Archive>
void ZQSerializeEnd(Archive& ar)
{
    if (!ar.IsBinary())
        ZQSerializeCloseBlock(ar, "Members");
}

// Declares the class-info record, version object, factory and overrides.
#define ZQ_DECLARE_SERIAL(Class)                                                   \
public:                                                                            \
    static ZQSerializeBase* Create();                                              \
    static const ZQClassInfo s_classInfo;                                          \
    static ZQVersion s_version;                                                    \
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }      \
    bool Serialize(ZQArchive& ar) override;

// Defines them and registers the class under its own name.
#define ZQ_IMPLEMENT_SERIAL(Class, Base, Version)                                  \
    const ZQClassInfo Class::s_classInfo = {#Class, static_cast<int32_t>(sizeof(Class)), #Base}; \
    ZQVersion Class::s_version(Version);                                           \
    ZQSerializeBase* Class::Create() { return new (std::nothrow) Class(); }        \
    static RegisterSerializableClass s_zqRegister_##Class(#Class, &Class::Create,  \
                                                          &Class::s_classInfo, &Class::s_version);

// Inside Serialize: runs the frame with the direct base `Base` and names the
// version in use `zqVersion`.
#define ZQ_SERIALIZE_BEGIN(ar, Base)                                               \
    [[maybe_unused]] const int16_t zqVersion = ZQSerializeBegin((ar), s_version, [&] { return Base::Serialize(ar); })
#define ZQ_SERIALIZE_END(ar) ZQSerializeEnd(ar)
