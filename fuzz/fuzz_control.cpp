// Reads a UI control record (with its style and text couples) from
// arbitrary bytes, then places, styles and hit-tests the control.
#include <cstdint>
#include <set>
#include <vector>

#include "FileHandle.h"
#include "FuzzUtil.h"
#include "ZQStream.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiLocTable.h"
#include "gbuiStyles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    FileHandle handle(0, fd, 0, static_cast<uint32_t>(size), nullptr, nullptr);
    ZQMemoryStream stream;
    stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    ar.SetMaxDepth(500);

    gbuiBasicControl* control = nullptr;
    SerializePointer(ar, &control, "top");
    std::set<ZQSerializeBase*> created;
    for (const auto& [id, obj] : ar.LoadMap())
        if (obj)
            created.insert(obj);
    if (control && ar.IsOk()) {
        // What a layout does with a control it read.
        control->Rebuild(nullptr);
        control->Show(true);
        control->FindControlAt(10.0f, 10.0f);
        control->SetState(control->m_state ^ GBUI_STATE_HOT, false);
        control->Hide(true);
    }
    // Controls delete their own couples; the archive's other objects go
    // after the controls.
    std::vector<gbuiBasicControl*> controls;
    for (ZQSerializeBase* obj : created) {
        if (auto* c = dynamic_cast<gbuiBasicControl*>(obj))
            controls.push_back(c);
    }
    for (gbuiBasicControl* c : controls) {
        created.erase(c);
        created.erase(const_cast<GBUILocCouple*>(c->GetTextCouple()));
        created.erase(const_cast<GBUILocCouple*>(c->GetToolTipCouple()));
        delete c;
    }
    for (ZQSerializeBase* obj : created)
        delete obj;
    gbuiLib::Destroy();
    return 0;
}
