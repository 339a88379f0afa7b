// Tile definitions and their model bundles written under a scratch data
// root: definitions built in code, bundles as object catalogs built from
// scene text.
#pragma once

#include <string>
#include <vector>

#include "CCityTileExt.h"
#include "CityTestSupport.h"
#include "NiExtTestSupport.h"

namespace city_test {

// A scene node of the text form: a name and the labels of its children.
inline std::string SceneNode(const std::string& label, const std::string& name, const std::string& children)
{
    return "object " + label + " NiNode\n  text \"" + name +
           "\"\n  links \n  link -1\n  u16 16\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n"
           "  links\n  link -1\n  links " + children + "\n  links\n";
}

// An object catalog with one entry "<model>.nif" per model, each holding a
// node named after the model.
inline std::string CatalogText(const std::vector<std::string>& models)
{
    std::string text = "version 10.2.0.0\nuserversion 0\n" + SceneNode("Tag", "ZQNICAT0001$", "");
    std::string top = "top Tag";
    for (size_t i = 0; i < models.size(); ++i) {
        const std::string entry = "E" + std::to_string(i);
        const std::string model = "M" + std::to_string(i);
        text += SceneNode(entry, models[i] + ".nif", model);
        text += SceneNode(model, models[i], "");
        top += " " + entry;
    }
    return text + top + "\n";
}

// A definition whose variant i stands the models models[i] on it.
inline void FillDefinition(CCityTileExt& tile, const std::string& name,
                           const std::vector<std::vector<std::string>>& models)
{
    tile.m_kName = name;
    for (size_t v = 0; v < models.size() && v < 4; ++v) {
        for (const std::string& model : models[v]) {
            auto object = std::make_unique<CCityTileObjectData>();
            object->m_sName = model;
            tile.GetTile(static_cast<int>(v))->m_kObjects.push_back(std::move(object));
        }
    }
}

inline std::string DefinitionBytes(CCityTileExt& tile)
{
    CityByteSink sink;
    EXPECT_TRUE(tile.Write(sink));
    return sink.m_kBytes;
}

class CityFilesTest : public NiExtFilesTest {
protected:
    // "<folder>/<name>.act" with the models of each variant, and the bundle
    // "<folder>/Objects/<name>.nif" holding `bundled`.
    void WriteDefinition(const std::string& folder, const std::string& name,
                         const std::vector<std::vector<std::string>>& models, const std::vector<std::string>& bundled)
    {
        CCityTileExt tile;
        FillDefinition(tile, name, models);
        Write(folder + "/" + name + ".act", DefinitionBytes(tile));
        if (!bundled.empty())
            WriteScene(folder + "/Objects/" + name + ".nif", CatalogText(bundled));
    }
};

}  // namespace city_test
