// The key store's file: what is written reads back whole, a file cut short
// or malformed is refused and never written over.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SettingsFile.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/registry/KeyStore.h"
#include "platform/registry/Registry.h"

namespace {

using platform::keystore::Keys;

// Reads in binary so that comparisons see the exact bytes, with no line-end translation. A file
// that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file. The stream closes on return, so the text is on disk before the caller
// points the store at it.
void Spit(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool ReadText(const std::string& text, Keys* keys, std::string* why = nullptr)
{
    SettingsFile settings;
    settings.LoadFromMemory(text.data(), text.size());
    return platform::keystore::Read(settings, keys, why);
}

// Goes through a real file, so the tests cover saving as well as the store's own writing.
std::string FileOf(const Keys& keys, const std::string& path)
{
    SettingsFile settings;
    platform::keystore::Write(keys, &settings);
    EXPECT_TRUE(settings.Save(path.c_str()));
    return Slurp(path);
}

Keys Sample()
{
    Keys keys;
    // REG_SZ data carries its terminating zero as part of the bytes, so it is added here.
    auto text = [](const std::string& s) { return platform::keystore::Value{REG_SZ, s + '\0'}; };
    auto& values = keys["HKCU\\Software\\Harrowind Ltd\\Plotforge\\Recent File List"];
    values["File1"] = text("C:\\Games\\G\\Scenarios\\a b.scn");
    // Full of characters that could be taken for the file's own syntax: comment marks, an equals
    // sign, quotes, an escape and a section bracket.
    values["File2"] = text("#x;y=\"z\"%41 [1]");
    values[""] = text("");
    values["name with = and ;"] = text(std::string(700, '\xe2'));
    // The length is passed because the bytes contain zeros, which would end a plain C string
    // early. Little-endian, they make 0x80000004, so the top bit must survive too.
    values["count"] = {REG_DWORD, std::string("\x04\x00\x00\x80", 4)};
    values["raw"] = {3, std::string("\x00\x01\xff%", 4)};
    // Indexing alone creates the key, which covers a key with no values.
    keys["HKLM\\Software"];
    return keys;
}

bool Same(const Keys& a, const Keys& b)
{
    // With the sizes equal, finding each entry of one map in the other is enough; without this
    // test, extra keys in b would go unnoticed. The value maps are treated the same way.
    if (a.size() != b.size())
        return false;
    for (auto& [path, values] : a) {
        auto it = b.find(path);
        if (it == b.end() || it->second.size() != values.size())
            return false;
        for (auto& [name, v] : values) {
            auto w = it->second.find(name);
            if (w == it->second.end() || w->second.type != v.type || w->second.bytes != v.bytes)
                return false;
        }
    }
    return true;
}

}  // namespace

TEST(MfcKeyStore, EveryValueReadsBackWhole)
{
    const std::string path = testing::TempDir() + "mfc_keys_whole.ini";
    Keys read;
    std::string why;
    ASSERT_TRUE(ReadText(FileOf(Sample(), path), &read, &why)) << why;
    // Parents exist as when the keys were made.
    Keys expected = Sample();
    // Each index expression creates an empty key. The reader adds the parents of a path that the
    // file itself does not list.
    expected["HKCU"], expected["HKCU\\Software"], expected["HKCU\\Software\\Harrowind Ltd"];
    expected["HKCU\\Software\\Harrowind Ltd\\Plotforge"], expected["HKLM"];
    EXPECT_TRUE(Same(read, expected));
    std::remove(path.c_str());
}

TEST(MfcKeyStore, AFileCutAnywhereIsRefusedOrWhole)
{
    const std::string path = testing::TempDir() + "mfc_keys_cut.ini";
    const std::string text = FileOf(Sample(), path);
    Keys whole;
    ASSERT_TRUE(ReadText(text, &whole));
    // Tries every length from nothing to one byte short. A cut may pass only when no data is lost;
    // otherwise the read must fail and leave the keys empty, not partly filled.
    for (size_t n = 0; n < text.size(); ++n) {
        Keys read;
        if (ReadText(text.substr(0, n), &read))
            EXPECT_TRUE(Same(read, whole)) << "cut at " << n;
        else
            EXPECT_TRUE(read.empty());
    }
    std::remove(path.c_str());
}

TEST(MfcKeyStore, MalformedFilesAreRefusedAndKept)
{
    // The sound text from which the bad ones are varied. It is read first, so a later refusal
    // comes from the change and not from the common part.
    const std::string ok = "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = sz:x\n[End]\n";
    Keys keys;
    ASSERT_TRUE(ReadText(ok, &keys));
    // Among the numbers, 4294967296 is 2^32, one more than a DWORD can hold, and 99999999999 is
    // too large for a 32-bit type. The last text is refused for having a section after the end
    // mark.
    const char* bad[] = {
        "[HKCU\\Software]\nA = sz:x\n[End]\n",                             // no header
        "[KeyStore]\nVersion = 2\n[HKCU\\Software]\nA = sz:x\n[End]\n",     // unknown version
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = sz:x\n",            // no end
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = sz:%G1\n[End]\n",   // bad escape
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = sz:%4\n[End]\n",    // cut escape
        "[KeyStore]\nVersion = 1\n[HKXX\\Software]\nA = sz:x\n[End]\n",     // unknown root
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\n+ = x\n[End]\n",        // continues nothing
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = dword:4294967296\n[End]\n",
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = dword:-1\n[End]\n",
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = 99999999999:x\n[End]\n",
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = text\n[End]\n",     // no type
        "[KeyStore]\nVersion = 1\n[HKCU\\Software]\nA = sz:x\n[End]\n[HKCU\\More]\n",
    };
    const std::string path = testing::TempDir() + "mfc_keys_bad.ini";
    for (const char* text : bad) {
        Keys read;
        std::string why;
        EXPECT_FALSE(ReadText(text, &read, &why)) << text;
        EXPECT_FALSE(why.empty());
        // Through the calls: the store starts empty, works for the run and
        // leaves the file as it was.
        mfc::ScopedUi ui;
        Spit(path, text);
        platform::SetKeyStoreFile(path);
        HKEY key = nullptr;
        // Several of the texts hold a complete HKCU\Software section, so not finding the key shows
        // that nothing was loaded from the readable part. It also shows that the previous round's
        // key is gone.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software", &key), ERROR_SUCCESS);
        // The size 2 counts the letter and its terminating zero.
        EXPECT_EQ(RegSetValueExA(key, "B", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2), ERROR_SUCCESS);
        // With null for all the outputs, this asks only whether the value exists.
        EXPECT_EQ(RegQueryValueExA(key, "B", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        RegCloseKey(key);
        // Compared after a value was set and the key closed, when a store that saved its changes
        // would have replaced the text.
        EXPECT_EQ(Slurp(path), text);
    }
    std::remove(path.c_str());
}

TEST(MfcKeyStore, NamesTooLongForTheFileAreRefused)
{
    mfc::ScopedUi ui;
    HKEY key = nullptr;
    // The refused call leaves the handle null. Blanks are refused here at a length that letters
    // reach below in a value name.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, std::string(200, ' ').c_str(), &key), 87);
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software", &key), ERROR_SUCCESS);
    // The limit for a plain value name lies between these two calls: 201 letters are refused and
    // 200 accepted.
    EXPECT_EQ(RegSetValueExA(key, std::string(201, 'a').c_str(), 0, REG_SZ, nullptr, 0), 87);
    EXPECT_EQ(RegSetValueExA(key, std::string(200, 'a').c_str(), 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);
}
