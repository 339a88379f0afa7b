// Actor sequence and template files, made through the scene text so that
// they hold the same objects as every other scene file the project makes.
#include "ActorFiles.h"

#include <cstdio>

#include "NifSceneText.h"

namespace crowdtool {

namespace {

// The shortest text that reads back as the same float.
std::string ActorFloat(float value)
{
    // Nine significant digits are enough to bring back any finite float: 0.4 is written as
    // 0.400000006.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Appends one object block and lists its label, so the order of calls is also the order of the top
// objects. The value brings its own type word, as in "i32 8", and is inserted without escaping:
// quotes or line breaks in it would break the text.
void ActorValue(std::string& text, std::vector<std::string>& top, const std::string& label, const char* kind,
                const std::string& value)
{
    text += "object " + label + " " + kind + "\n  text \"v\"\n  " + value + "\n";
    top.push_back(label);
}

// Adds the header and the closing line that names the top objects, as in "top Name Scale X", then
// parses and builds. The error is the one the failing step set.
bool ActorBuild(const std::string& text, const std::vector<std::string>& top, std::vector<uint8_t>& bytes,
                std::string& error)
{
    std::string whole = "version 10.2.0.0\nuserversion 0\n" + text + "top";
    for (const std::string& label : top)
        whole += " " + label;
    whole += "\n";
    NifScene scene;
    return ParseNifSceneText(whole, scene, error) && BuildNifScene(scene, bytes, error);
}

}  // namespace

bool MakeSequenceFile(const ActorSequenceSpec& sequence, const ActorAtlas& atlas, std::vector<uint8_t>& bytes,
                      std::string& error)
{
    // An atlas never filled is 0 x 0 with no bytes and would pass the size comparison, so zero
    // sides are tested as well. The atlas is expected to be the one baked from this same sequence;
    // its width is not compared with the frame count.
    if (atlas.pixels.size() != size_t(atlas.width) * atlas.height * 4 || atlas.width == 0 || atlas.height == 0) {
        error = "the atlas of " + sequence.name + " has no pixels";
        return false;
    }
    std::string text;
    std::vector<std::string> top;
    ActorValue(text, top, "Unused", "NiStringExtraData", "text \"\"");
    ActorValue(text, top, "Name", "NiStringExtraData", "text \"" + sequence.name + "\"");
    ActorValue(text, top, "FW", "NiIntegerExtraData", "i32 " + std::to_string(kActorCell));
    ActorValue(text, top, "FH", "NiIntegerExtraData", "i32 " + std::to_string(kActorCell));
    ActorValue(text, top, "Dirs", "NiIntegerExtraData", "i32 " + std::to_string(kActorDirections));
    ActorValue(text, top, "Frames", "NiIntegerExtraData", "i32 " + std::to_string(sequence.frames));
    // 32-bit RGBA, red in the lowest byte, one level.
    text += "object Atlas NiPixelData\n"
            "  u32 1  u32 255  u32 65280  u32 16711680  u32 4278190080  u32 32\n"
            "  u32 545392769  u32 403703808  u32 0  link -1  u32 1  u32 4\n";
    // The byte total follows width and height: a 4-frame atlas writes 128, 256, 0 and 131072.
    text += "  u32 " + std::to_string(atlas.width) + "  u32 " + std::to_string(atlas.height) + "  u32 0  u32 " +
            std::to_string(atlas.pixels.size()) + "\n  bytes ";
    static const char kHex[] = "0123456789abcdef";
    // Each byte takes two digits, so 131072 bytes add 262144 characters; reserving them at once
    // avoids repeated regrowth.
    text.reserve(text.size() + atlas.pixels.size() * 2 + 64);
    for (const uint8_t b : atlas.pixels) {
        // High digit first: 10 becomes "0a".
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    text += "\n";
    // This block is not made by ActorValue, so its label has to be listed by hand.
    top.push_back("Atlas");
    return ActorBuild(text, top, bytes, error);
}

bool MakeTemplateFile(const ActorSpec& spec, const std::string& name, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    std::vector<std::string> top;
    ActorValue(text, top, "Name", "NiStringExtraData", "text \"" + name + "\"");
    ActorValue(text, top, "Scale", "NiFloatExtraData", "f32 1");
    ActorValue(text, top, "X", "NiIntegerExtraData", "i32 0");
    ActorValue(text, top, "Y", "NiIntegerExtraData", "i32 0");
    ActorValue(text, top, "W", "NiFloatExtraData", "f32 " + ActorFloat(spec.pixel));
    ActorValue(text, top, "H", "NiFloatExtraData", "f32 " + ActorFloat(spec.pixel));
    // The count comes before the groups it describes. Seven objects stand ahead of the groups and
    // each group has eleven, so two sequences make 29.
    ActorValue(text, top, "Count", "NiIntegerExtraData", "i32 " + std::to_string(spec.sequences.size()));
    for (size_t i = 0; i < spec.sequences.size(); ++i) {
        const ActorSequenceSpec& sequence = spec.sequences[i];
        // The index keeps the labels of different sequences apart: Path0, Path1 and so on.
        const std::string n = std::to_string(i);
        // A bare name without a folder, from the same function that names the written file, so the
        // two agree.
        ActorValue(text, top, "Path" + n, "NiStringExtraData", "text \"" + spec.SequenceFileName(sequence) + "\"");
        // The id is the sequence's place in the spec, so reordering the spec's lines renumbers the
        // sequences.
        ActorValue(text, top, "Id" + n, "NiIntegerExtraData", "i32 " + n);
        ActorValue(text, top, "Cycle" + n, "NiIntegerExtraData", "i32 " + std::to_string(sequence.cycle));
        ActorValue(text, top, "Freq" + n, "NiFloatExtraData", "f32 " + ActorFloat(sequence.frequency));
        ActorValue(text, top, "Phase" + n, "NiFloatExtraData", "f32 0");
        ActorValue(text, top, "SX" + n, "NiIntegerExtraData", "i32 0");
        ActorValue(text, top, "SY" + n, "NiIntegerExtraData", "i32 0");
        ActorValue(text, top, "SW" + n, "NiFloatExtraData", "f32 1");
        ActorValue(text, top, "SH" + n, "NiFloatExtraData", "f32 1");
        ActorValue(text, top, "Kept" + n, "NiIntegerExtraData", "i32 1");
        ActorValue(text, top, "Alpha" + n, "NiIntegerExtraData", "i32 63");
    }
    return ActorBuild(text, top, bytes, error);
}

}  // namespace crowdtool
