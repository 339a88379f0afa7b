// The readable form of a scene file that the nifscene tool builds from and
// dumps to: the version, the objects with their fields in stream order as
// typed values, and the top-level list.
//
//   # a comment
//   version 10.2.0.0
//   userversion 0            (written from 10.0.1.8 on; 0 when absent)
//   header "Tessarin File Format, Version 10.2.0.0"   (this when absent)
//   groups 64 12             (sizes of memory groups 1.., from 5.0.0.6 on)
//   object Root TestNode     (a label and a class name)
//     text "Root"
//     u8 1   u16 2   i16 -3   u32 4   i32 -5   bool 1
//     f32 1.5                (or #x7fc00000: the bits of a float)
//     point3 0 0 1   color 1 1 1   colora 1 1 1 1   bound 0 0 0 2
//     matrix3 1 0 0 0 1 0 0 0 1
//     bytes 00ff10           (hex)
//     link Leaf              (a label, -1 for none, or a raw index)
//     links Leaf Other       (the count is the number of links)
//   top Root -1
//
// Fields may share a line. The class table, the class indices and the
// object count are made from the objects; files before 5.0.0.1 get each
// record's class name in front of it instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A text field's value for a null text (written with length 0).
constexpr const char* NIF_NULL_TEXT = "\x01null";

struct NifSceneField {
    std::string m_kKind;
    std::vector<std::string> m_kValues;
    int m_iLine = 0;
};

struct NifSceneObject {
    std::string m_kLabel;
    std::string m_kClass;
    std::vector<NifSceneField> m_kFields;
};

struct NifScene {
    uint32_t m_uiVersion = 0;
    uint32_t m_uiUserVersion = 0;
    bool m_bHasHeader = false;
    std::string m_kHeader;
    std::vector<uint32_t> m_kGroups;
    std::vector<NifSceneObject> m_kObjects;
    std::vector<std::string> m_kTop;
};

// "a.b.c.d" packed; false for anything else.
bool ParseNifVersion(const std::string& text, uint32_t& version);
std::string FormatNifVersion(uint32_t version);

// False with a message naming the line on bad input.
bool ParseNifSceneText(const std::string& text, NifScene& scene, std::string& error);
// The file's bytes; false with a message for an unknown label or a value
// that does not fit its kind.
bool BuildNifScene(const NifScene& scene, std::vector<uint8_t>& bytes, std::string& error);
// The text form of a scene (what dump prints).
std::string FormatNifSceneText(const NifScene& scene);
