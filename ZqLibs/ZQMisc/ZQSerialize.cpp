// The root saved class, the version object, the class registry and the
// serialiser frame (base class block, version, members block).
#include "ZQSerialize.h"

#include "ZQArchive.h"

const ZQClassInfo ZQSerializeBase::s_classInfo = {"ZQSerializeBase", static_cast<int32_t>(sizeof(ZQSerializeBase)),
                                                  "NULL"};
const ZQClassInfo ZQVersion::s_classInfo = {"ZQVersion", static_cast<int32_t>(sizeof(ZQVersion)),
                                            "ZQSerializeBase"};

static RegisterSerializableClass s_registerRoot("ZQSerializeBase", &ZQSerializeBase::Create,
                                                &ZQSerializeBase::s_classInfo);
static RegisterSerializableClass s_registerVersion("ZQVersion", &ZQVersion::Create, &ZQVersion::s_classInfo);

std::string ZQSerializeBase::GetClassName() const
{
    const ZQClassInfo* info = GetClassInfo();
    return info && info->m_pcName ? std::string(info->m_pcName) : std::string();
}

const ZQClassInfo* ZQSerializeBase::GetClassInfo() const { return &s_classInfo; }

ZQSerializeBase* ZQSerializeBase::Create() { return new (std::nothrow) ZQSerializeBase(); }

bool ZQVersion::Serialize(ZQArchive& ar)
{
    SerializeShort(ar, &m_versionNum, "m_versionNum");
    return true;
}

ZQSerializeBase* ZQVersion::Create() { return new (std::nothrow) ZQVersion(); }

ZQClassRegistry& ZQClassRegistry::Get()
{
    // Built on first use so registrations in any file may run in any order;
    // destroyed at exit.
    static ZQClassRegistry registry;
    return registry;
}

void ZQClassRegistry::Add(const std::string& name, ZQFactory factory, const ZQClassInfo* info,
                          const ZQVersion* version)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Entry& e = m_map[name];
    e.factory = factory;
    e.info = info;
    e.version = version;
}

const ZQClassRegistry::Entry* ZQClassRegistry::Find(std::string_view name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_map.find(name);
    return it == m_map.end() ? nullptr : &it->second;
}

ZQSerializeBase* ZQClassRegistry::CreateObject(std::string_view name) const
{
    const Entry* e = Find(name);
    if (!e || !e->factory)
        return nullptr;
    return e->factory();
}

std::vector<std::pair<std::string, ZQClassRegistry::Entry>> ZQClassRegistry::Entries() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return {m_map.begin(), m_map.end()};
}

RegisterSerializableClass::RegisterSerializableClass(const std::string& name, ZQFactory factory,
                                                     const ZQClassInfo* info, const ZQVersion* version)
{
    ZQClassRegistry::Get().Add(name, factory, info, version);
}

int16_t ZQSerializeVersion(ZQArchive& ar, const ZQVersion& version)
{
    int16_t inUse = version.GetVersion();
    // Reading fills the local copy only; the shared version object keeps the
    // class's current number throughout.
    SerializeShort(ar, &inUse, "m_versionNum");
    return inUse;
}

void ZQSerializeOpenBlock(ZQArchive& ar, std::string_view name)
{
    // Blocks are marks of the text encodings: every object record opens two.
    if (ar.GetEncoding() == ZQAR_BINARY)
        return;
    ar.BeginTag(name, ZQTAG_BLOCK, "<none>", -1);
    ar.Indent();
}

void ZQSerializeCloseBlock(ZQArchive& ar, std::string_view name)
{
    if (ar.GetEncoding() == ZQAR_BINARY)
        return;
    ar.Unindent();
    ar.EndTag(name, ZQTAG_BLOCK);
}
