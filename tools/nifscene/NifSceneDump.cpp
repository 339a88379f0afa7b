// The dump: an observer on the engine's loader turns what each typed read
// gave into the text form, links into labels.
#include "NifSceneDump.h"

#include <sstream>

#include "NiStream.h"

namespace {

// Fills a NifScene by listening to the engine's loader. DumpNifScene attaches a DumpObserver to a
// stream and loads the bytes; the callbacks then append objects, fields and top links as they are
// read. A field belongs to the object announced last, so the order of calls gives the scene its
// structure. Links become the labels that OnObject gives out.
std::string Label(int32_t index)
{
    // Index 3 gives "o3", and -1 stays "-1", which BuildNifScene reads as a raw index.
    std::string label = index < 0 ? "" : "o";
    label += std::to_string(index);
    return label;
}

// Texts arrive quoted with escapes; the scene keeps them raw.
std::string Unquote(const std::string& quoted)
{
    std::string text;
    // Runs from 1 to the last character but one, leaving out the surrounding quotes.
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '\\' && i + 2 < quoted.size()) {
            c = quoted[++i];
            if (c == 'x' && i + 2 < quoted.size()) {
                c = static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
        }
        text += c;
    }
    return text;
}

class DumpObserver : public NiStreamObserver {
public:
    explicit DumpObserver(NifScene& scene) : m_kScene(scene) {}

    void OnHeader(const std::string& line, uint32_t version, uint32_t userVersion) override
    {
        m_kScene.m_bHasHeader = true;
        m_kScene.m_kHeader = line;
        m_kScene.m_uiVersion = version;
        m_kScene.m_uiUserVersion = userVersion;
    }
    void OnGroups(const std::vector<uint32_t>& sizes) override { m_kScene.m_kGroups = sizes; }
    void OnObject(uint32_t index, const char* className) override
    {
        NifSceneObject object;
        object.m_kLabel = Label(static_cast<int32_t>(index));
        object.m_kClass = className;
        m_kScene.m_kObjects.push_back(object);
    }
    void OnField(NiFieldKind kind, const std::string& value) override
    {
        // A field before any object has no owner and is dropped.
        if (m_kScene.m_kObjects.empty())
            return;
        NifSceneField field;
        field.m_kKind = NiFieldKindName(kind);
        if (kind == NiFieldKind::Text) {
            // A bare null gets the marker, which keeps it apart from the quoted text "null".
            field.m_kValues.push_back(value == "null" ? std::string(NIF_NULL_TEXT) : Unquote(value));
        } else {
            std::istringstream words(value);
            std::string word;
            while (words >> word)
                field.m_kValues.push_back(word);
            // Links arrive as numbers and need at least one word here.
            if (kind == NiFieldKind::Link) {
                field.m_kValues[0] = Label(std::stoi(field.m_kValues[0]));
            } else if (kind == NiFieldKind::LinkList) {
                // The first word is the count.
                field.m_kValues.erase(field.m_kValues.begin());
                for (std::string& link : field.m_kValues)
                    link = Label(std::stoi(link));
            }
        }
        m_kScene.m_kObjects.back().m_kFields.push_back(field);
    }
    void OnTopObjects(const std::vector<int32_t>& links) override
    {
        for (int32_t link : links)
            m_kScene.m_kTop.push_back(Label(link));
    }

private:
    NifScene& m_kScene;
};

} // namespace

bool DumpNifScene(const uint8_t* data, uint32_t size, NifScene& scene, std::string& error)
{
    scene = NifScene();
    DumpObserver observer(scene);
    NiStream stream;
    // The observer is declared before the stream, so it outlives it.
    stream.SetObserver(&observer);
    // A failed load may leave scene partly filled.
    if (!stream.LoadFromBuffer(data, size)) {
        error = "error " + std::to_string(stream.GetErrorCode()) + ": " + stream.GetErrorText();
        return false;
    }
    return true;
}
